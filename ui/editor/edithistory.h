#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scenery/format/document.h"

// One change to a library document, kept so that Undo can do the others again.
struct Edit {
    enum class Kind { SetActive, Remove, Move, Append } kind;
    std::size_t area = 0;
    std::size_t to = 0;
    bool active = false;
    std::string section;
    std::uint32_t id = 0; // Append: the identity of the added area
};

// A library document with the identities of its areas (AreaFacts), in file order: what an edit
// changes.
struct EditedLibrary {
    LibraryDocument& document;
    std::vector<std::uint32_t>& ids;
};

// The edits of a library since it was read or saved, as steps Undo takes back one at a time.
class EditHistory {
public:
    // Starts from the library as it is.
    explicit EditHistory(EditedLibrary library);

    // Does `step` as one step; if any part fails, none of it stays.
    void Do(EditedLibrary library, std::vector<Edit> step);
    // Takes back the last step.
    void Undo(EditedLibrary library);
    // Drops every step: the library as it was read or last saved.
    void Revert(EditedLibrary library);
    // The library was saved as it is now: the steps go, and it is the new start.
    void Saved(EditedLibrary library);

    bool Empty() const { return steps_.empty(); }
    std::size_t Steps() const { return steps_.size(); }

private:
    void Replay(EditedLibrary library) const;

    LibraryDocument original_;
    std::vector<std::uint32_t> originalIds_;
    std::vector<std::vector<Edit>> steps_;
};

// The step that turns the areas off when all are on, else on.
std::vector<Edit> ToggleStep(const LibraryDocument& document,
                             const std::vector<std::size_t>& areas);
// The step that takes the areas out.
std::vector<Edit> RemoveStep(std::vector<std::size_t> areas);
