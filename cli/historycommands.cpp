#include "base/clock.h"
#include "base/error.h"
#include "cli/commandcontext.h"
#include "cli/console.h"
#include "scenery/switching/history.h"

namespace {

std::wstring Areas(size_t count) {
    return std::to_wstring(count) + (count == 1 ? L" area" : L" areas");
}

// What an entry was and what it holds: "Europe.cbi, 15 areas", "no library, 304 areas, 301 that
// no library holds".
std::wstring Described(const HistoryEntry& entry) {
    std::wstring text =
        (entry.library.empty() ? L"no library" : entry.library) + L", " + Areas(entry.areas);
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
    std::vector<HistoryEntry> entries = ListHistory(context.files, context.folder);
    const std::wstring folder = HistoryFolder(context.folder);
    if (entries.empty()) {
        context.console.Out(L"No history yet: install and restore keep each file they replace "
                            L"or drop in " +
                            folder);
        return kExitDone;
    }
    CountHistoryAreas(context.files, context.folder, entries);
    context.console.Out(L"History of scenery.cfg in " + folder + L", newest first:");
    const size_t width = std::to_wstring(entries.size()).size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::wstring number = std::to_wstring(i + 1);
        context.console.Out(std::wstring(width - number.size(), L' ') + number + L"  " +
                            FormatHistoryTime(entries[i].made) + L"  " + Described(entries[i]));
    }
    return kExitDone;
}

void ReportHistory(CommandContext& context, const HistoryKeeping& history, bool droppedBackup) {
    const std::wstring backup = context.simulator.Backup();
    if (context.command.force) {
        if (const size_t count = UnsavedAreasKept(context, history, context.config))
            context.console.Out(L"scenery.cfg held " + Areas(count) +
                                L" that no library holds; it is scenery.old now, and history "
                                L"entry " +
                                std::to_wstring(history.NumberOf(context.config)));
    }
    if (droppedBackup) {
        if (const size_t count = UnsavedAreasKept(context, history, backup)) {
            const std::wstring number = std::to_wstring(history.NumberOf(backup));
            context.console.Out(L"The earlier scenery.old held " + Areas(count) +
                                L" that no library holds; it is history entry " + number +
                                L" ('restore " + number + L"' puts it back)");
        }
    }
    PruneHistory(context.files, context.folder);
}
