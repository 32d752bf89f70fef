#include "cli/arguments.h"

#include <array>

#include "base/text.h"

namespace {

struct VerbName {
    const wchar_t* name;
    Verb verb;
    int minArguments;
    int maxArguments;
};

constexpr std::array kVerbs = {
    VerbName{L"list", Verb::List, 0, 0},
    VerbName{L"install", Verb::Install, 1, 1},
    VerbName{L"restore", Verb::Restore, 0, 1},
    VerbName{L"save", Verb::Save, 1, 1},
    VerbName{L"check", Verb::Check, 0, 1},
    VerbName{L"status", Verb::Status, 0, 0},
    VerbName{L"diff", Verb::Diff, 1, 2},
    VerbName{L"add", Verb::Add, 2, 1 << 20},
    VerbName{L"enable", Verb::Enable, 2, 1 << 20},
    VerbName{L"disable", Verb::Disable, 2, 1 << 20},
    VerbName{L"remove", Verb::Remove, 2, 1 << 20},
    VerbName{L"move", Verb::Move, 2, 2},
    VerbName{L"history", Verb::History, 0, 1},
    VerbName{L"airports", Verb::Airports, 0, 1 << 20},
    VerbName{L"contents", Verb::Contents, 1, 1 << 20},
    VerbName{L"order", Verb::Order, 1, 1},
};

// A number from 1, as `history` numbers its entries.
std::optional<size_t> EntryNumber(const std::wstring& word) {
    if (word.empty() || word.size() > 6 || word[0] == L'0')
        return std::nullopt;
    size_t number = 0;
    for (const wchar_t c : word) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
        number = number * 10 + static_cast<size_t>(c - L'0');
    }
    return number;
}

ParsedArguments UsageError(std::wstring message) {
    return {{}, std::move(message)};
}

} // namespace

ParsedArguments ParseArguments(const std::vector<std::wstring>& arguments) {
    Command command;
    std::vector<std::wstring> words;
    bool optionsEnded = false;
    std::optional<Verb> early; // --help or --version, which need nothing else
    std::wstring error;        // the first option error, unless --help or --version come
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::wstring& argument = arguments[i];
        if (!optionsEnded && argument == L"/?") {
            early = Verb::Help; // as Windows' own commands take it
        } else if (optionsEnded || argument.size() < 2 || argument[0] != L'-') {
            words.push_back(argument);
        } else if (argument == L"--") {
            optionsEnded = true;
        } else if (argument == L"--help" || argument == L"-h" || argument == L"-?") {
            early = Verb::Help;
        } else if (argument == L"--version") {
            if (!early)
                early = Verb::Version;
        } else if (argument == L"--force") {
            command.force = true;
        } else if (argument == L"--start") {
            command.start = true;
        } else if (argument == L"--all") {
            command.all = true;
        } else if (argument == L"--tsv") {
            command.tsv = true;
        } else if (argument == L"--top" || argument == L"--bottom" || argument == L"--above" ||
                   argument == L"--below" || argument.starts_with(L"--above=") ||
                   argument.starts_with(L"--below=")) {
            if (command.moveTo != MoveTo::Unset && error.empty())
                error = L"give one of --above, --below, --top and --bottom";
            const std::wstring option = argument.substr(0, argument.find(L'='));
            command.moveTo = option == L"--top"      ? MoveTo::Top
                             : option == L"--bottom" ? MoveTo::Bottom
                             : option == L"--above"  ? MoveTo::Above
                                                     : MoveTo::Below;
            if (option == L"--above" || option == L"--below") {
                if (argument == option)
                    command.other = ++i < arguments.size() ? arguments[i] : L"";
                else
                    command.other = argument.substr(option.size() + 1);
                if (command.other->empty() && error.empty())
                    error = option + L" needs an AREA";
            }
        } else if (argument == L"--folder" || argument.starts_with(L"--folder=")) {
            if (command.folder && error.empty())
                error = L"--folder is given twice";
            if (argument == L"--folder")
                command.folder = ++i < arguments.size() ? arguments[i] : L"";
            else
                command.folder = argument.substr(9);
            if (command.folder->empty() && error.empty())
                error = L"--folder needs a folder";
        } else if (argument == L"--from" || argument.starts_with(L"--from=")) {
            if (command.from && error.empty())
                error = L"--from is given twice";
            if (argument == L"--from")
                command.from = ++i < arguments.size() ? arguments[i] : L"";
            else
                command.from = argument.substr(7);
            if (command.from->empty() && error.empty())
                error = L"--from needs a file";
        } else if (error.empty()) {
            error = L"unknown option " + argument;
        }
    }
    if (early) {
        Command only;
        only.verb = *early;
        return {only, {}};
    }
    if (!error.empty())
        return UsageError(error);

    if (words.empty())
        return UsageError(L"no command given");
    const VerbName* verb = nullptr;
    for (const VerbName& known : kVerbs)
        if (SameTextIgnoringCase(words[0], known.name))
            verb = &known;
    if (!verb)
        return UsageError(L"unknown command " + words[0]);
    command.verb = verb->verb;
    const int given = static_cast<int>(words.size()) - 1;
    if (given < verb->minArguments)
        return UsageError(std::wstring(verb->name) +
                          (given == 0 ? L" needs a LIBRARY" : L" needs an AREA"));
    if (given > verb->maxArguments)
        return UsageError(L"too many arguments: " + words[size_t(verb->maxArguments) + 1]);
    if (command.from && command.verb != Verb::Add)
        return UsageError(L"--from is only for add");
    if (command.start && command.verb != Verb::Install)
        return UsageError(L"--start is only for install");
    if (command.all && command.verb != Verb::Airports)
        return UsageError(L"--all is only for airports");
    if (command.tsv && command.verb != Verb::Airports && command.verb != Verb::Contents)
        return UsageError(L"--tsv is only for airports and contents");
    if (command.moveTo != MoveTo::Unset && command.verb != Verb::Move)
        return UsageError(L"--above, --below, --top and --bottom are only for move");
    if (command.verb == Verb::Move && command.moveTo == MoveTo::Unset)
        return UsageError(L"move needs --above OTHER, --below OTHER, --top or --bottom");
    if (command.verb == Verb::Restore && given == 1) {
        command.entry = EntryNumber(words[1]);
        if (!command.entry)
            return UsageError(L"restore takes the number of a history entry, not " + words[1]);
        return {command, {}};
    }
    if (given >= 1) {
        if (words[1].empty())
            return UsageError(L"LIBRARY is empty");
        command.library = words[1];
        command.names.assign(words.begin() + 2, words.end());
    }
    return {command, {}};
}

std::wstring HelpText() {
    return std::wstring(kUsageLine) +
           L"\n"
           L"Switches the FS9 scenery library from the command line.\n"
           L"\n"
           L"Commands:\n"
           L"  list              the libraries in the simulator folder; \"* \" marks the "
           L"installed one\n"
           L"  install LIBRARY   install LIBRARY as scenery.cfg, as GO!!! does; scenery.cfg "
           L"becomes "
           L"scenery.old\n"
           L"  restore [N]       put scenery.old back as scenery.cfg, the replaced file\n"
           L"                    becoming scenery.old; or history entry N back where it came\n"
           L"                    from: a scenery.cfg or scenery.old as scenery.cfg, a library\n"
           L"                    as that library, the file it replaces kept first\n"
           L"  history [FILE]    every file a command replaced or dropped (scenery.cfg,\n"
           L"                    scenery.old, libraries), or FILE's alone, newest first, kept\n"
           L"                    in the folder \"sceneryswitch history\"\n"
           L"  save LIBRARY      save the current scenery.cfg as LIBRARY.cbi in the simulator "
           L"folder\n"
           L"  check [LIBRARY]   check LIBRARY (or the current scenery.cfg) for broken areas\n"
           L"  status            which library scenery.cfg and scenery.old are, or how\n"
           L"                    scenery.cfg differs from the closest library\n"
           L"  diff LIBRARY [OTHER]\n"
           L"                    the areas OTHER (or scenery.cfg) adds, lacks, turns on or off\n"
           L"                    or moves, compared with LIBRARY\n"
           L"  add LIBRARY AREA... [--from SOURCE]\n"
           L"                    copy each AREA (a title or a Local= folder) from SOURCE (or\n"
           L"                    scenery.cfg) to the end of LIBRARY\n"
           L"  enable LIBRARY AREA...\n"
           L"                    turn each AREA of LIBRARY on (Active=TRUE)\n"
           L"  disable LIBRARY AREA...\n"
           L"                    turn each AREA of LIBRARY off (Active=FALSE)\n"
           L"  remove LIBRARY AREA...\n"
           L"                    take each AREA out of LIBRARY\n"
           L"  move LIBRARY AREA (--above OTHER | --below OTHER | --top | --bottom)\n"
           L"                    put AREA right above or below the area OTHER in FS9's\n"
           L"                    priority order, or at its top or bottom\n"
           L"  order LIBRARY     put the areas of LIBRARY in the order of their Layer= values,\n"
           L"                    each with its lines as they are, as FS9 loads a copy of\n"
           L"                    scenery.cfg; the old file is kept in the history\n"
           L"  airports [LIBRARY] [IDENT...] [--all] [--tsv]\n"
           L"                    the airports that more than one active area of LIBRARY (or\n"
           L"                    scenery.cfg) holds, each copy in load order and the one FS9\n"
           L"                    shows; with IDENTs those airports, with --all every airport\n"
           L"  contents LIBRARY [AREA...] [--tsv]\n"
           L"                    the scenery files of each area (or each AREA) of LIBRARY:\n"
           L"                    bytes, airports, sections, the simulator they were built for\n"
           L"\n"
           L"add, enable, disable, remove, move and order change a library and nothing else;\n"
           L"they refuse scenery.cfg: change a library, then install it. Every command that\n"
           L"replaces a file keeps the old one in the history first; restore N takes it back.\n"
           L"install refuses when scenery.cfg holds areas that no library holds, as an add-on\n"
           L"installer leaves them; keep them with save or add first, or use --force.\n"
           L"install refuses a library whose Layer= values order its areas otherwise than the\n"
           L"file does, as a copy of scenery.cfg may: it numbers them in file order, which\n"
           L"would change their priority; put it in Layer= order first, or use --force.\n"
           L"install and restore refuse while a NewScenery.cfg stands beside scenery.cfg:\n"
           L"FS9 is reported to put it in place at its next start; start FS9 once first,\n"
           L"or use --force.\n"
           L"\n"
           L"Options:\n"
           L"  --folder DIR      the simulator folder; without it, the registry's folder, the\n"
           L"                    usual one or the working one, the first with a scenery.cfg\n"
           L"  --force           let save replace an existing library, install or restore N\n"
           L"                    drop areas that only scenery.cfg holds (they stay in\n"
           L"                    scenery.old and in the history), install a library in\n"
           L"                    file order whatever its Layer= values, and install and\n"
           L"                    restore go on while a NewScenery.cfg waits\n"
           L"  --from SOURCE     where add takes its areas from\n"
           L"  --start           after install, start fs9.exe from the simulator folder, also\n"
           L"                    when the library was installed already\n"
           L"  --above OTHER, --below OTHER, --top, --bottom\n"
           L"                    where move puts AREA; the top of FS9's list, priority 1, is\n"
           L"                    the last area of the file\n"
           L"  --all             airports: every airport, also one with a single copy\n"
           L"  --tsv             airports, contents: tab-separated lines with a header row\n"
           L"  --help, -h, /?, --version\n"
           L"\n"
           L"LIBRARY, OTHER and SOURCE are a file name in the simulator folder, with or without\n"
           L"its .cbi ending, or a path to a file anywhere; save takes a name only. AREA, and\n"
           L"OTHER of move, is an area's title or its Local= folder, in any letter case.\n"
           L"airports reads its first word as LIBRARY where that file exists, else as IDENT.\n"
           L"\n"
           L"Exit codes:\n"
           L"  0  done; check found no problems; diff found no differences; the library was\n"
           L"     installed already\n"
           L"  1  check found problems; diff found differences; airports found copies that\n"
           L"     differ in elevation or position; contents found a damaged file, one built\n"
           L"     for a later simulator, or one it could not read\n"
           L"  2  usage error: unknown command or option, missing or extra argument\n"
           L"  3  the operation failed or was refused; no file was changed\n"
           L"  4  install --start installed the library, but fs9.exe did not start";
}
