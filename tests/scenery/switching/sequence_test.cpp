// Long random sequences of what a player and the add-on installers do to a simulator folder, run
// through the verbs as the console program runs them, against a model of every area ever seen and
// of the order FS9 loads scenery.cfg in:
// - no sequence leaves an area in no file of the folder or of its history, nor takes one that a
//   library or the history held out of them, where the switch window's GO!!! could drop it;
// - scenery.cfg loads its areas in another order only after a command that puts a text there
//   (install, install --force, restore, restore N), and then in the order that text gives;
// - a command that refuses changes no file.
// Each sequence is seeded; a failure names its seed and every step up to it, and
// SCENERYSWITCH_SEQUENCE_SEED=N runs sequence N alone, with its steps printed as it runs;
// SCENERYSWITCH_SEQUENCES=N searches further.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/filesystem.h"
#include "base/path.h"
#include "base/widetext.h"
#include "scenery/editing/add.h"
#include "scenery/editing/edits.h"
#include "scenery/editing/order.h"
#include "scenery/files/library.h"
#include "scenery/format/areas.h"
#include "scenery/format/layers.h"
#include "scenery/switching/history.h"
#include "scenery/switching/install.h"
#include "scenery/switching/replace.h"
#include "scenery/switching/restore.h"
#include "scenery/switching/save.h"
#include "support/memoryfilesystem.h"
#include "support/memorystreams.h"

namespace {

const std::wstring kFolder = L"C:\\FS9";
const std::wstring kConfig = kFolder + L"\\scenery.cfg";
const std::wstring kBackup = kFolder + L"\\scenery.old";
const std::wstring kHistory = kFolder + L"\\sceneryswitch history";
constexpr HistoryTime kStart = 13'360'428'202; // 2024-05-17 14:03:22

constexpr std::uint32_t kSequences = SCENERYSWITCH_SEQUENCE_COUNT; // 10, 2 when sanitized
constexpr size_t kSteps = 400;

const std::string kGeneral =
    "[General]\r\nTitle=FS9 World Scenery\r\nDescription=FS9 World Scenery Data\r\n"
    "Clean_on_Exit=TRUE\r\n\r\n";

// An area as the installers write them; its folder, named after `id`, is its identity.
std::string AreaSection(size_t number, int id, std::int64_t layer) {
    std::string header = std::to_string(number);
    header.insert(0, header.size() < 3 ? 3 - header.size() : 0, '0');
    const std::string name = "Area " + std::to_string(id);
    return "[Area." + header + "]\r\nTitle=" + name + "\r\nLocal=Addon Scenery\\" + name +
           "\r\nLayer=" + std::to_string(layer) + "\r\nActive=TRUE\r\nRequired=FALSE\r\n\r\n";
}

struct Area {
    std::wstring key;  // AreaKeys' identity
    std::wstring name; // its Local= folder, by which a command names it
    std::int64_t rank; // LoadingRank: its place in FS9's loading order
};

std::vector<Area> AreasOf(const std::string& bytes) {
    StringSource source(bytes);
    AreaReader reader(source);
    const AreaKeys keys(kFolder);
    std::vector<Area> areas;
    SceneryArea area;
    while (reader.Next(area))
        areas.push_back({keys.Of(FromAnsi(area.local), FromAnsi(area.title)), FromAnsi(area.local),
                         LoadingRank(area.layer, std::size_t(area.position))});
    return areas;
}

// The areas' identities in file order.
std::vector<std::wstring> FileOrder(const std::string& bytes) {
    std::vector<std::wstring> keys;
    for (const Area& area : AreasOf(bytes))
        keys.push_back(area.key);
    return keys;
}

// The areas' identities in the order FS9 loads them: by Layer=, equal ones in file order.
std::vector<std::wstring> LoadOrder(const std::string& bytes) {
    std::vector<Area> areas = AreasOf(bytes);
    std::stable_sort(areas.begin(), areas.end(),
                     [](const Area& a, const Area& b) { return a.rank < b.rank; });
    std::vector<std::wstring> keys;
    for (const Area& area : areas)
        keys.push_back(area.key);
    return keys;
}

// Every file of the folder and of its history, by full path, but for the temporary files of a
// command that failed, which hold nothing that counts.
using Snapshot = std::map<std::wstring, std::string>;

class Sequence {
public:
    Sequence(std::uint32_t seed, bool verbose) : seed_(seed), verbose_(verbose), random_(seed) {}

    // Runs the steps; on the first broken promise, fails the test with its seed and steps.
    void Run(size_t steps) {
        Arrange();
        for (size_t step = 0; step < steps && failure_.empty(); ++step) {
            Step();
            if (failure_.empty())
                CheckNoAreaLost();
        }
        if (failure_.empty())
            return;
        std::string steps_text;
        for (size_t i = 0; i < log_.size(); ++i)
            steps_text += "  " + std::to_string(i + 1) + ". " + log_[i] + "\n";
        ADD_FAILURE() << "sequence " << seed_ << " (SCENERYSWITCH_SEQUENCE_SEED=" << seed_
                      << "), after these steps:\n"
                      << steps_text << failure_;
    }

private:
    size_t Below(size_t count) { return count == 0 ? 0 : size_t(random_() % count); }
    bool OneIn(unsigned n) { return random_() % n == 0; }

    void Arrange() {
        std::string config = kGeneral;
        for (int id = 1; id <= 6; ++id)
            config += AreaSection(size_t(id), id, id);
        files_.AddFile(kConfig, config);
        files_.AddFile(kBackup, kGeneral + AreaSection(1, 1, 1) + AreaSection(2, 2, 2));
        files_.AddFile(kFolder + L"\\Europe.cbi", kGeneral + AreaSection(1, 1, 1) +
                                                      AreaSection(2, 2, 2) + AreaSection(3, 3, 3));
        files_.AddFile(kFolder + L"\\Asia.cbi", kGeneral + AreaSection(1, 1, 1) +
                                                    AreaSection(2, 4, 2) + AreaSection(3, 5, 3));
        nextId_ = 7;
        seen_ = AllAreas(Snap());
        kept_ = AllAreas(Snap(), /*keptOnly=*/true);
    }

    Snapshot Snap() {
        Snapshot snapshot;
        for (const std::wstring& folder : {kFolder, kHistory}) {
            if (!files_.Exists(folder))
                continue;
            for (const std::wstring& name : files_.Names(folder)) {
                const std::wstring path = JoinPath(folder, name);
                std::uint32_t attributes = 0;
                files_.GetAttributes(path, attributes);
                if ((attributes & kAttributeDirectory) == 0)
                    snapshot[path] = files_.Bytes(path);
            }
        }
        return snapshot;
    }

    // The areas of the snapshot's files, or only of its libraries and history entries: the files
    // the switch window never replaces.
    std::set<std::wstring> AllAreas(const Snapshot& snapshot, bool keptOnly = false) {
        std::set<std::wstring> keys;
        for (const auto& [path, bytes] : snapshot)
            if (path.find(L".sceneryswitch-") == std::wstring::npos &&
                (!keptOnly || (path != kConfig && path != kBackup)))
                for (const Area& area : AreasOf(bytes))
                    keys.insert(area.key);
        return keys;
    }

    void CheckNoAreaLost() {
        const Snapshot snapshot = Snap();
        const std::set<std::wstring> now = AllAreas(snapshot);
        for (const std::wstring& key : seen_)
            if (!now.contains(key)) {
                Fail("the area " + ToUtf8(key) + " is in no file of the folder or its history");
                return;
            }
        seen_ = now;
        // Once in a library or the history, an area stays there: the switch window's GO!!! may
        // drop scenery.old at any time.
        const std::set<std::wstring> kept = AllAreas(snapshot, /*keptOnly=*/true);
        for (const std::wstring& key : kept_)
            if (!kept.contains(key)) {
                Fail("the area " + ToUtf8(key) +
                     " left the libraries and the history, and is only in scenery.cfg or "
                     "scenery.old");
                return;
            }
        kept_ = kept;
    }

    void Fail(const std::string& message) {
        if (failure_.empty())
            failure_ = message;
    }

    std::vector<std::wstring> Libraries() { return ListLibraries(files_, kFolder); }
    std::wstring AnyLibrary() {
        const std::vector<std::wstring> names = Libraries();
        return JoinPath(kFolder, names[Below(names.size())]);
    }
    const Area& AnyAreaOf(const std::vector<Area>& areas) { return areas[Below(areas.size())]; }

    // The clock of the next command: now and then in the same second as the last one.
    HistoryTime Now() {
        now_ += std::vector<HistoryTime>{0, 0, 1, 2, 60, 3600}[Below(6)];
        return now_;
    }
    HistoryKeeping& NewHistory() {
        history_.emplace(files_, kFolder, Now());
        return *history_;
    }

    // Runs one command as the console program does: its refusal or failure changes no file, and
    // what it did passes `check`, given every file as it was before.
    void Attempt(std::string what, const std::function<void()>& command,
                 const std::function<void(const Snapshot&)>& check) {
        log_.push_back(std::move(what));
        const Snapshot before = Snap();
        std::string refusal;
        try {
            command();
        } catch (const Error& error) {
            refusal = error.what();
        }
        history_.reset();
        if (!refusal.empty()) {
            log_.back() += ": refused, " + refusal.substr(0, refusal.find('\n')).substr(0, 120);
            if (Snap() != before)
                Fail("the refusal changed files");
        } else {
            check(before);
        }
        if (verbose_)
            std::cout << log_.size() << ". " << log_.back() << "\n";
    }

    // The steps a player or an installer takes, each as often as players do it.
    void Step() {
        const std::vector<std::pair<unsigned, void (Sequence::*)()>> steps = {
            {3, &Sequence::InstallerAppends},
            {1, &Sequence::SceneryLibraryMoves},
            {6, &Sequence::Install},
            {2, &Sequence::WindowSwitch},
            {1, &Sequence::Restore},
            {2, &Sequence::RestoreEntry},
            {2, &Sequence::Save},
            {4, &Sequence::EnableDisableRemove},
            {1, &Sequence::Move},
            {2, &Sequence::Add},
            {1, &Sequence::Order},
        };
        unsigned total = 0;
        for (const auto& step : steps)
            total += step.first;
        unsigned pick = unsigned(Below(total));
        for (const auto& [weight, step] : steps) {
            if (pick < weight) {
                (this->*step)();
                return;
            }
            pick -= weight;
        }
    }

    // An add-on installer adds its area at the top of FS9's list, as the next area and layer.
    void InstallerAppends() {
        const std::string config = files_.Bytes(kConfig);
        const std::vector<Area> areas = AreasOf(config);
        std::int64_t top = 0;
        for (const Area& area : areas)
            top = std::max(top, area.rank);
        const int id = nextId_++;
        log_.push_back("an installer adds Area " + std::to_string(id) + " to scenery.cfg");
        files_.AddFile(kConfig, config + AreaSection(areas.size() + 1, id, top + 1));
        seen_.insert(AreasOf(files_.Bytes(kConfig)).back().key);
    }

    // FS9's Scenery Library moves an area by swapping Layer= values: a priority the player chose.
    void SceneryLibraryMoves() {
        std::string config = files_.Bytes(kConfig);
        const size_t areas = AreasOf(config).size();
        if (areas < 2)
            return;
        const size_t a = Below(areas);
        const size_t b = (a + 1 + Below(areas - 1)) % areas;
        // The Layer= lines in file order, one per generated area.
        std::vector<size_t> at;
        for (size_t found = config.find("\r\nLayer="); found != std::string::npos;
             found = config.find("\r\nLayer=", found + 1))
            at.push_back(found + 8);
        if (at.size() != areas)
            return; // an area that is not one of ours
        const auto value = [&](size_t i) {
            return config.substr(at[i], config.find('\r', at[i]) - at[i]);
        };
        const std::string first = value(a);
        const std::string second = value(b);
        log_.push_back("FS9's Scenery Library swaps the Layer= of areas " + std::to_string(a + 1) +
                       " and " + std::to_string(b + 1) + " of scenery.cfg");
        // The later one first, so that the earlier offset stays right.
        const size_t low = std::min(a, b), high = std::max(a, b);
        const std::string lowValue = low == a ? second : first;
        const std::string highValue = high == a ? second : first;
        config.replace(at[high], value(high).size(), highValue);
        config.replace(at[low], value(low).size(), lowValue);
        files_.AddFile(kConfig, config);
    }

    // After a switch, the console program prunes the history.
    void Prune() { PruneHistory(files_, kFolder); }

    void Install() {
        const std::wstring library = AnyLibrary();
        const bool force = OneIn(3);
        InstallOutcome outcome = InstallOutcome::TargetMissing;
        Attempt(
            "install " + ToUtf8(FileNameOfPath(library)) + (force ? " --force" : ""),
            [&] {
                outcome = InstallSceneryLibrary(files_, kFolder, library, force, &NewHistory(),
                                                /*byFileOrder=*/force);
                if (outcome == InstallOutcome::Installed) {
                    history_->Done();
                    Prune();
                }
            },
            [&](const Snapshot& before) {
                const std::string& was = before.at(library);
                if (outcome != InstallOutcome::Installed) {
                    ExpectConfigAsBefore(before);
                    return;
                }
                if (!force && LoadOrder(was) != FileOrder(was))
                    Fail("install without --force took a library whose Layer= order is not its "
                         "file order");
                if (LoadOrder(files_.Bytes(kConfig)) != FileOrder(was))
                    Fail("scenery.cfg does not load the library's areas in its file order");
                if (files_.Bytes(kBackup) != before.at(kConfig))
                    Fail("scenery.old is not the scenery.cfg the install replaced");
            });
    }

    // The switch window's GO!!!: scenery.cfg becomes scenery.old, and the old scenery.old goes with
    // no copy kept, as that window has always done; nor does it prune.
    void WindowSwitch() {
        const std::wstring library = AnyLibrary();
        Attempt(
            "GO!!! in the switch window with " + ToUtf8(FileNameOfPath(library)),
            [&] { ReplaceSceneryConfiguration(files_, kFolder, library); },
            [&](const Snapshot& before) {
                // What only the old scenery.old held is gone, as the window does it.
                if (const auto backup = before.find(kBackup); backup != before.end()) {
                    Snapshot others = before;
                    others.erase(kBackup);
                    const std::set<std::wstring> elsewhere = AllAreas(others);
                    for (const Area& area : AreasOf(backup->second))
                        if (!elsewhere.contains(area.key))
                            seen_.erase(area.key);
                }
                if (FileOrder(files_.Bytes(kConfig)) != FileOrder(before.at(library)))
                    Fail("scenery.cfg does not hold the library's areas in its file order");
                if (files_.Bytes(kBackup) != before.at(kConfig))
                    Fail("scenery.old is not the scenery.cfg GO!!! replaced");
            });
    }

    void Restore() {
        RestoreOutcome outcome = RestoreOutcome::TargetMissing;
        Attempt(
            "restore",
            [&] {
                outcome = RestoreSceneryConfiguration(files_, kFolder, &NewHistory());
                if (outcome != RestoreOutcome::Restored)
                    throw Error("no scenery.old");
                Prune();
            },
            [&](const Snapshot& before) {
                if (files_.Bytes(kConfig) != before.at(kBackup) ||
                    files_.Bytes(kBackup) != before.at(kConfig))
                    Fail("restore did not swap scenery.cfg and scenery.old");
            });
    }

    void RestoreEntry() {
        const std::vector<HistoryEntry> entries = ListHistory(files_, kFolder);
        const size_t number = 1 + Below(entries.size() + 1); // now and then one too many
        const bool force = OneIn(3);
        InstallOutcome outcome = InstallOutcome::TargetMissing;
        // A library's entry goes back as that library, any other as scenery.cfg.
        const bool library = number <= entries.size() && entries[number - 1].IsLibrary();
        Attempt(
            "restore " + std::to_string(number) + (force ? " --force" : "") +
                (library ? " (" + ToUtf8(entries[number - 1].file) + ")" : ""),
            [&] {
                outcome = RestoreHistoryEntry(files_, kFolder, number, force, &NewHistory());
                if (outcome == InstallOutcome::Installed && !library) {
                    history_->Done();
                    Prune();
                }
            },
            [&](const Snapshot& before) {
                if (outcome != InstallOutcome::Installed || library)
                    ExpectConfigAsBefore(before);
                if (outcome != InstallOutcome::Installed)
                    return;
                const std::string& entry = before.at(entries.at(number - 1).path);
                if (library) {
                    if (files_.Bytes(JoinPath(kFolder, entries[number - 1].file)) != entry)
                        Fail("the library is not the entry restore put back");
                    return;
                }
                if (files_.Bytes(kConfig) != entry)
                    Fail("scenery.cfg is not the entry restore put back");
                if (files_.Bytes(kBackup) != before.at(kConfig))
                    Fail("scenery.old is not the scenery.cfg the restore replaced");
            });
    }

    void Save() {
        const std::wstring name = std::vector<std::wstring>{
            L"Europe", L"Asia", L"Mine", L"Backup", L"Africa", L"America"}[Below(6)];
        const bool force = OneIn(2);
        const std::wstring path = JoinPath(kFolder, LibraryFileName(name));
        SaveOutcome outcome = SaveOutcome::TargetMissing;
        Attempt(
            "save " + ToUtf8(name) + (force ? " --force" : ""),
            [&] {
                outcome = SaveSceneryConfiguration(files_, kFolder, path, force, Now());
                if (outcome == SaveOutcome::DestinationExists)
                    throw Error("it exists already");
            },
            [&](const Snapshot& before) {
                ExpectConfigAsBefore(before);
                if (FileOrder(files_.Bytes(path)) != LoadOrder(before.at(kConfig)))
                    Fail("the saved library does not hold scenery.cfg's areas in its load order");
            });
    }

    void EnableDisableRemove() {
        const std::wstring library = AnyLibrary();
        const std::vector<Area> areas = AreasOf(files_.Bytes(library));
        if (areas.empty())
            return;
        const AreaEdit edit = std::vector<AreaEdit>{AreaEdit::Enable, AreaEdit::Disable,
                                                    AreaEdit::Remove, AreaEdit::Remove}[Below(4)];
        // Half the time an area that neither scenery.cfg nor scenery.old holds, which the history
        // alone may keep besides.
        std::vector<Area> elsewhere;
        const std::vector<Area> config = AreasOf(files_.Bytes(kConfig));
        const std::vector<Area> backup =
            files_.Exists(kBackup) ? AreasOf(files_.Bytes(kBackup)) : std::vector<Area>{};
        for (const Area& area : areas)
            if (std::none_of(config.begin(), config.end(),
                             [&](const Area& a) { return a.key == area.key; }) &&
                std::none_of(backup.begin(), backup.end(),
                             [&](const Area& a) { return a.key == area.key; }))
                elsewhere.push_back(area);
        std::vector<std::wstring> names = {
            (elsewhere.empty() || OneIn(2) ? AnyAreaOf(areas) : AnyAreaOf(elsewhere)).name};
        if (OneIn(3) && AnyAreaOf(areas).name != names.front())
            names.push_back(AnyAreaOf(areas).name);
        const char* verb = edit == AreaEdit::Enable    ? "enable"
                           : edit == AreaEdit::Disable ? "disable"
                                                       : "remove";
        std::string what = std::string(verb) + " " + ToUtf8(FileNameOfPath(library));
        for (const std::wstring& name : names)
            what += " \"" + ToUtf8(name) + "\"";
        Attempt(
            what, [&] { EditAreas(files_, kFolder, library, edit, names, Now()); },
            [&](const Snapshot& before) {
                ExpectConfigAsBefore(before);
                std::vector<std::wstring> expected = FileOrder(before.at(library));
                if (edit == AreaEdit::Remove)
                    std::erase_if(expected, [&](const std::wstring& key) {
                        return std::any_of(names.begin(), names.end(), [&](const std::wstring& n) {
                            return AreaKeys(kFolder).Of(n, L"") == key;
                        });
                    });
                if (FileOrder(files_.Bytes(library)) != expected)
                    Fail("the edit changed the library's order otherwise than it says");
            });
    }

    void Move() {
        const std::wstring library = AnyLibrary();
        const std::vector<Area> areas = AreasOf(files_.Bytes(library));
        if (areas.empty())
            return;
        const std::wstring name = AnyAreaOf(areas).name;
        const MovePlace place = std::vector<MovePlace>{MovePlace::Above, MovePlace::Below,
                                                       MovePlace::Top, MovePlace::Bottom}[Below(4)];
        const bool relative = place == MovePlace::Above || place == MovePlace::Below;
        const std::wstring other = relative ? AnyAreaOf(areas).name : L"";
        const char* where = place == MovePlace::Above   ? " above "
                            : place == MovePlace::Below ? " below "
                            : place == MovePlace::Top   ? " to the top"
                                                        : " to the bottom";
        Attempt(
            "move " + ToUtf8(FileNameOfPath(library)) + " \"" + ToUtf8(name) + "\"" + where +
                (relative ? "\"" + ToUtf8(other) + "\"" : ""),
            [&] { MoveArea(files_, kFolder, library, name, place, other, Now()); },
            [&](const Snapshot& before) {
                ExpectConfigAsBefore(before);
                // The other areas keep their order; Layer= agrees with the file afterwards.
                const std::wstring moved = AreaKeys(kFolder).Of(name, L"");
                std::vector<std::wstring> rest = FileOrder(before.at(library));
                std::erase(rest, moved);
                std::vector<std::wstring> after = FileOrder(files_.Bytes(library));
                if (LoadOrder(files_.Bytes(library)) != after &&
                    LoadOrder(before.at(library)) == FileOrder(before.at(library)))
                    Fail("move left Layer= values that disagree with the file order");
                std::erase(after, moved);
                if (after != rest)
                    Fail("move changed the order of areas it did not move");
            });
    }

    void Add() {
        const std::wstring library = AnyLibrary();
        const std::vector<Area> areas = AreasOf(files_.Bytes(kConfig));
        const std::wstring name = AnyAreaOf(areas).name;
        Attempt(
            "add " + ToUtf8(FileNameOfPath(library)) + " \"" + ToUtf8(name) + "\"",
            [&] { AddAreas(files_, kFolder, library, kConfig, {name}, Now()); },
            [&](const Snapshot& before) {
                ExpectConfigAsBefore(before);
                std::vector<std::wstring> expected = FileOrder(before.at(library));
                expected.push_back(AreaKeys(kFolder).Of(name, L""));
                if (FileOrder(files_.Bytes(library)) != expected)
                    Fail("add did not put the area at the top of the library's priority alone");
            });
    }

    void Order() {
        const std::wstring library = AnyLibrary();
        Attempt(
            "order " + ToUtf8(FileNameOfPath(library)),
            [&] { OrderLibrary(files_, kFolder, library, Now()); },
            [&](const Snapshot& before) {
                ExpectConfigAsBefore(before);
                if (FileOrder(files_.Bytes(library)) != LoadOrder(before.at(library)))
                    Fail("order did not put the areas in their Layer= order");
            });
    }

    // What every command but a switch leaves as it was.
    void ExpectConfigAsBefore(const Snapshot& before) {
        if (files_.Bytes(kConfig) != before.at(kConfig))
            Fail("scenery.cfg changed");
        const auto backup = before.find(kBackup);
        if (backup != before.end() && files_.Bytes(kBackup) != backup->second)
            Fail("scenery.old changed");
    }

    std::uint32_t seed_;
    bool verbose_;
    std::mt19937 random_;
    MemoryFileSystem files_;
    std::optional<HistoryKeeping> history_;
    HistoryTime now_ = kStart;
    int nextId_ = 1;
    std::set<std::wstring> seen_;
    std::set<std::wstring> kept_; // of seen_, those in a library or the history
    std::vector<std::string> log_;
    std::string failure_;
};

TEST(Sequences, NoAreaIsLostAndNoPriorityChangesUnasked) {
    if (const char* seed = std::getenv("SCENERYSWITCH_SEQUENCE_SEED")) {
        Sequence(std::uint32_t(std::strtoul(seed, nullptr, 10)), /*verbose=*/true).Run(kSteps);
        return;
    }
    // A longer search: SCENERYSWITCH_SEQUENCES=N runs sequences 1 to N.
    const char* count = std::getenv("SCENERYSWITCH_SEQUENCES");
    const std::uint32_t sequences =
        count ? std::uint32_t(std::strtoul(count, nullptr, 10)) : kSequences;
    for (std::uint32_t seed = 1; seed <= sequences && !HasFailure(); ++seed)
        Sequence(seed, /*verbose=*/false).Run(kSteps);
}

} // namespace
