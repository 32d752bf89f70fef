#include "ui/editor/edithistory.h"

#include <algorithm>

namespace {

void Apply(EditedLibrary library, const Edit& edit) {
    std::vector<std::uint32_t>& ids = library.ids;
    switch (edit.kind) {
    case Edit::Kind::SetActive:
        library.document.SetActive(edit.area, edit.active);
        break;
    case Edit::Kind::Remove:
        library.document.Remove(edit.area);
        ids.erase(ids.begin() + std::ptrdiff_t(edit.area));
        break;
    case Edit::Kind::Move: {
        library.document.Move(edit.area, edit.to);
        const std::uint32_t id = ids[edit.area];
        ids.erase(ids.begin() + std::ptrdiff_t(edit.area));
        ids.insert(ids.begin() + std::ptrdiff_t(edit.to), id);
        break;
    }
    case Edit::Kind::Append:
        library.document.Append(edit.section);
        ids.push_back(edit.id);
        break;
    }
}

} // namespace

EditHistory::EditHistory(EditedLibrary library)
    : original_(library.document), originalIds_(library.ids) {}

void EditHistory::Replay(EditedLibrary library) const {
    library.document = original_;
    library.ids = originalIds_;
    for (const std::vector<Edit>& step : steps_)
        for (const Edit& edit : step)
            Apply(library, edit);
}

void EditHistory::Do(EditedLibrary library, std::vector<Edit> step) {
    if (step.empty())
        return;
    try {
        for (const Edit& edit : step)
            Apply(library, edit);
    } catch (...) {
        Replay(library);
        throw;
    }
    steps_.push_back(std::move(step));
}

void EditHistory::Undo(EditedLibrary library) {
    if (steps_.empty())
        return;
    std::vector<Edit> last = std::move(steps_.back());
    steps_.pop_back();
    try {
        Replay(library);
    } catch (...) {
        steps_.push_back(std::move(last));
        Replay(library);
        throw;
    }
}

void EditHistory::Revert(EditedLibrary library) {
    steps_.clear();
    Replay(library);
}

void EditHistory::Saved(EditedLibrary library) {
    original_ = library.document;
    originalIds_ = library.ids;
    steps_.clear();
}

std::vector<Edit> ToggleStep(const LibraryDocument& document,
                             const std::vector<std::size_t>& areas) {
    const bool allActive = std::all_of(areas.begin(), areas.end(),
                                       [&](std::size_t area) { return document.IsActive(area); });
    std::vector<Edit> step;
    for (const std::size_t area : areas)
        if (document.IsActive(area) == allActive)
            step.push_back({Edit::Kind::SetActive, area, 0, !allActive, {}, 0});
    return step;
}

std::vector<Edit> RemoveStep(std::vector<std::size_t> areas) {
    // From the end of the file back, so that each index still names its area.
    std::sort(areas.rbegin(), areas.rend());
    std::vector<Edit> step;
    for (const std::size_t area : areas)
        step.push_back({Edit::Kind::Remove, area, 0, false, {}, 0});
    return step;
}
