#include "cli/commandcontext.h"

#include "base/error.h"
#include "base/fileops.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/text.h"
#include "base/widetext.h"
#include "cli/console.h"
#include "scenery/editing/add.h"

int RunAdd(CommandContext& context) {
    const std::wstring library = context.ReadableLibrary(*context.command.library);
    const std::wstring source = context.ConfigOr(context.command.from);
    const std::wstring shown = context.Shown(*context.command.library, library);
    const std::vector<AddedArea> added = NamingFile("Cannot add areas to " + ToUtf8(library), [&] {
        return AddAreas(context.files, context.folder, library, source, context.command.names);
    });
    for (const AddedArea& area : added)
        context.console.Out(DescribeAddedArea(area, shown));
    return kExitDone;
}
