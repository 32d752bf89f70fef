#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/editing/add.h"
#include "scenery/editing/edits.h"
#include "scenery/editing/order.h"
#include "scenery/switching/history.h"

namespace {

// Runs `edit` on the library the command names and prints what it did to each area.
template <typename Edit> int RunEdit(CommandContext& context, Edit edit) {
    const std::wstring library = context.ReadableLibrary(*context.command.library);
    const std::wstring shown = context.Shown(*context.command.library, library);
    const LibraryEdit done =
        NamingFile("Cannot change " + ToUtf8(library), [&] { return edit(library); });
    for (const std::wstring& line : DescribeLibraryEdit(done, shown))
        context.console.Out(line);
    ReportKept(context, shown, done.keptNumber, done.kept);
    return kExitDone;
}

int RunAreaEdit(CommandContext& context, AreaEdit edit) {
    return RunEdit(context, [&](const std::wstring& library) {
        return EditAreas(context.files, context.folder, library, edit, context.command.names,
                         HistoryNow());
    });
}

MovePlace PlaceOf(MoveTo moveTo) {
    switch (moveTo) {
    case MoveTo::Above:
        return MovePlace::Above;
    case MoveTo::Below:
        return MovePlace::Below;
    case MoveTo::Bottom:
        return MovePlace::Bottom;
    case MoveTo::Top:
    case MoveTo::Unset:
        break;
    }
    return MovePlace::Top;
}

} // namespace

int RunAdd(CommandContext& context) {
    const std::wstring library = context.ReadableLibrary(*context.command.library);
    const std::wstring source = context.ConfigOr(context.command.from);
    const std::wstring shown = context.Shown(*context.command.library, library);
    bool installed = false;
    LibraryWritten written;
    const std::vector<AddedArea> added = NamingFile("Cannot add areas to " + ToUtf8(library), [&] {
        return AddAreas(context.files, context.folder, library, source, context.command.names,
                        HistoryNow(), &installed, &written);
    });
    for (const AddedArea& area : added)
        context.console.Out(DescribeAddedArea(area, shown));
    if (installed)
        context.console.Out(DescribeInstalledLibraryEdited(shown));
    ReportKept(context, shown, written.keptNumber, written.kept);
    return kExitDone;
}

int RunEnable(CommandContext& context) {
    return RunAreaEdit(context, AreaEdit::Enable);
}

int RunDisable(CommandContext& context) {
    return RunAreaEdit(context, AreaEdit::Disable);
}

int RunRemove(CommandContext& context) {
    return RunAreaEdit(context, AreaEdit::Remove);
}

int RunMove(CommandContext& context) {
    return RunEdit(context, [&](const std::wstring& library) {
        return MoveArea(context.files, context.folder, library, context.command.names.front(),
                        PlaceOf(context.command.moveTo), context.command.other.value_or(L""),
                        HistoryNow());
    });
}

int RunOrder(CommandContext& context) {
    const std::wstring library = context.ReadableLibrary(*context.command.library);
    const std::wstring shown = context.Shown(*context.command.library, library);
    const OrderedLibrary ordered = NamingFile("Cannot change " + ToUtf8(library), [&] {
        return OrderLibrary(context.files, context.folder, library, HistoryNow());
    });
    context.console.Out(DescribeOrderedLibrary(ordered, shown));
    ReportKept(context, shown, ordered.written.keptNumber, ordered.written.kept);
    return kExitDone;
}
