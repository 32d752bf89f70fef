#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "scenery/format/document.h"

// One change to a library document, as the editor asks for it.
struct Edit {
    enum class Kind { SetActive, Remove, Append } kind;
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

// How the identities follow a change to the areas: those at `removed` (indices before it,
// ascending) go, and `added` come in at their indices after it (ascending).
struct IdsChange {
    std::vector<std::uint32_t> removed;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> added; // index after, identity
};

// The edits of a library since it was read, as steps that Undo takes back and Redo makes again,
// each one change to the document made in one pass over its text. Saving marks where the library
// is on disk; the steps stay.
class EditHistory {
public:
    // Does `step` as one step; if any part fails, none of it stays. A new step drops the steps
    // Undo took back.
    void Do(EditedLibrary library, const std::vector<Edit>& step);
    // Puts the areas in `order` (file order, as LibraryDocument::Rearranging), moving those that
    // `moving` marks, as one step.
    void Rearrange(EditedLibrary library, std::span<const std::size_t> order,
                   const std::vector<bool>& moving);
    // Takes back the last step; makes again the last one taken back.
    void Undo(EditedLibrary library);
    void Redo(EditedLibrary library);
    // Back to the library as it is on disk, with no steps left.
    void Revert(EditedLibrary library);
    // The library was saved as it is now.
    void Saved();

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // Whether the library differs from the file on disk.
    bool Modified() const { return saved_ != done_ || detour_; }
    // The steps done, counted from the first: a step of its own is the last while this stays.
    std::size_t Steps() const { return done_; }

private:
    // A step's parts, each one change to the text and how the identities follow it, with what
    // undoes it.
    struct Part {
        DocumentChange change, inverse;
        IdsChange ids, idsInverse;
    };
    using Step = std::vector<Part>;

    // Makes the changes of `parts`, the undoing ones when `back`, all or none.
    static void Make(EditedLibrary library, const Step& step, bool back);
    void Push(Step step);

    std::vector<Step> steps_;
    std::size_t done_ = 0;  // steps_[0, done_) are made
    std::size_t saved_ = 0; // as many made as when the file was read or saved
    // When a new step dropped the steps back to the saved library, they are kept here, to revert
    // through: after making steps_[0, saved_), these lead to the library on disk.
    bool detour_ = false;
    std::vector<Step> toSaved_;
};

// The step that turns the areas off when all are on, else on.
std::vector<Edit> ToggleStep(const LibraryDocument& document,
                             const std::vector<std::size_t>& areas);
// The step that takes the areas out.
std::vector<Edit> RemoveStep(std::vector<std::size_t> areas);
