# Sourced by the scripts that start Windows programs: whether this machine can run Wine's 32-bit
# loader. Some machines cannot (their kernel has 32-bit emulation switched off); there the 32-bit
# programs are still built, and only the 64-bit ones are run, through Wine's 64-bit loader.
# SCENERYSWITCH_NO_32BIT=1 takes that path on any machine.

# Returns 0 when 32-bit programs can run; otherwise sets `no32_reason` and returns 1.
can_run_32bit() {
    if [ -n "${SCENERYSWITCH_NO_32BIT:-}" ]; then
        no32_reason="SCENERYSWITCH_NO_32BIT is set"
        return 1
    fi
    # A direct test: Debian's 32-bit loader starts, or it does not.
    if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        no32_reason="Wine's 32-bit loader does not start here"
        return 1
    fi
    return 0
}
