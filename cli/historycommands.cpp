#include "base/clock.h"
#include "base/error.h"
#include "base/path.h"
#include "cli/commandcontext.h"
#include "cli/console.h"
#include "scenery/switching/history.h"

namespace {

std::wstring Areas(size_t count) {
    return std::to_wstring(count) + (count == 1 ? L" area" : L" areas");
}

// What an entry was and what it holds: "Europe.cbi, 15 areas", "scenery.cfg (no library), 304
// areas, 301 not in any library".
std::wstring Described(const HistoryEntry& entry) {
    std::wstring text = DescribeHistoryFile(entry) + L", " + Areas(entry.areas);
    if (const std::wstring unsaved = DescribeUnsavedAreas(entry); !unsaved.empty())
        text += L", " + unsaved;
    return text;
}

// The areas that no library holds in the entry that keeps the file kept from `path`; 0 when it
// cannot be told, which a report after a switch that went through must not turn into a failure.
size_t UnsavedAreasKept(CommandContext& context, const HistoryKeeping& history,
                        const std::wstring& path) {
    const std::wstring entry = history.EntryOf(path);
    if (entry.empty())
        return 0;
    try {
        return CountAreasNoLibraryHolds(context.files, context.folder, entry);
    } catch (const Error&) {
        return 0;
    }
}

} // namespace

std::uint64_t HistoryNow() {
    return HistoryTimeOf(LocalTimeNow());
}

int RunHistory(CommandContext& context) {
    std::vector<HistoryEntry> all = ListHistory(context.files, context.folder);
    const std::wstring folder = HistoryFolder(context.folder);
    // One file's entries keep the numbers restore knows them by.
    std::vector<size_t> numbers;
    std::vector<HistoryEntry> entries;
    std::wstring file;
    if (context.command.library)
        file = FileNameOfPath(context.Library(*context.command.library));
    for (size_t i = 0; i < all.size(); ++i)
        if (file.empty() || IsEntryOf(all[i], file)) {
            entries.push_back(all[i]);
            numbers.push_back(i + 1);
        }
    if (entries.empty()) {
        context.console.Out(
            (file.empty() ? std::wstring(L"No history yet") : L"No history of " + file) +
            L": every command that replaces or drops scenery.cfg, scenery.old or a library "
            L"keeps it first in " +
            folder);
        return kExitDone;
    }
    CountHistoryAreas(context.files, context.folder, entries);
    context.console.Out(L"History of " + (file.empty() ? std::wstring(L"the files") : file) +
                        L" in " + folder + L", newest first:");
    const size_t width = std::to_wstring(numbers.back()).size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring number = std::to_wstring(numbers[i]);
        context.console.Out(std::wstring(width - number.size(), L' ') + number + L"  " +
                            FormatHistoryTime(entries[i].made) + L"  " + Described(entries[i]));
    }
    return kExitDone;
}

void ReportKept(CommandContext& context, const std::wstring& shown, size_t number,
                const std::optional<HistoryEntry>& entry) {
    if (!entry || number == 0)
        return;
    context.console.Out(L"The old " + shown + L" is history entry " +
                        NameHistoryEntry(number, *entry) + L"; 'restore " +
                        std::to_wstring(number) + L"' puts it back");
}

void ReportHistory(CommandContext& context, const HistoryKeeping& history, bool droppedBackup) {
    const std::wstring backup = context.simulator.Backup();
    if (context.command.force) {
        if (const size_t count = UnsavedAreasKept(context, history, context.config))
            context.console.Out(L"scenery.cfg held " + Areas(count) +
                                L" that no library holds; it is scenery.old now, and history "
                                L"entry " +
                                NameHistoryEntry(history.NumberOf(context.config),
                                                 *history.KeptEntryOf(context.config)));
    }
    if (droppedBackup) {
        if (const size_t count = UnsavedAreasKept(context, history, backup)) {
            const size_t number = history.NumberOf(backup);
            context.console.Out(L"The earlier scenery.old held " + Areas(count) +
                                L" that no library holds; it is history entry " +
                                NameHistoryEntry(number, *history.KeptEntryOf(backup)) +
                                L" ('restore " + std::to_wstring(number) + L"' puts it back)");
        }
    }
    PruneHistory(context.files, context.folder);
}
