#include "ui/editor/edithistory.h"

#include <algorithm>
#include <stdexcept>

namespace {

// The identities after `change`.
std::vector<std::uint32_t> Changed(const std::vector<std::uint32_t>& ids, const IdsChange& change) {
    std::vector<std::uint32_t> after;
    after.reserve(ids.size() - change.removed.size() + change.added.size());
    auto removed = change.removed.begin();
    auto added = change.added.begin();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (removed != change.removed.end() && *removed == i) {
            ++removed;
            continue;
        }
        for (; added != change.added.end() && added->first == after.size(); ++added)
            after.push_back(added->second);
        after.push_back(ids[i]);
    }
    for (; added != change.added.end(); ++added)
        after.push_back(added->second);
    return after;
}

// The change that undoes `change`, made to `ids`.
IdsChange Inverse(const std::vector<std::uint32_t>& ids, const IdsChange& change) {
    IdsChange inverse;
    for (const auto& [index, id] : change.added)
        inverse.removed.push_back(index);
    for (const std::uint32_t index : change.removed)
        inverse.added.emplace_back(index, ids[index]);
    return inverse;
}

} // namespace

void EditHistory::Make(EditedLibrary library, const Step& step, bool back) {
    const auto make = [&](const Part& part, bool inverse) {
        std::vector<std::uint32_t> ids = Changed(library.ids, inverse ? part.idsInverse : part.ids);
        library.document.Apply(inverse ? part.inverse : part.change);
        library.ids.swap(ids);
    };
    std::size_t made = 0;
    try {
        if (back)
            for (auto part = step.rbegin(); part != step.rend(); ++part, ++made)
                make(*part, true);
        else
            for (; made < step.size(); ++made)
                make(step[made], false);
    } catch (...) {
        // Back to where the step started: each part was all or nothing.
        if (back)
            for (std::size_t i = step.size() - made; i < step.size(); ++i)
                make(step[i], false);
        else
            while (made-- > 0)
                make(step[made], true);
        throw;
    }
}

void EditHistory::Push(Step step) {
    if (step.empty())
        return;
    if (done_ < saved_) {
        // The steps back to the library on disk would go: they are kept to revert through.
        std::vector<Step> way(std::make_move_iterator(steps_.begin() + std::ptrdiff_t(done_)),
                              std::make_move_iterator(steps_.begin() + std::ptrdiff_t(saved_)));
        if (detour_)
            way.insert(way.end(), std::make_move_iterator(toSaved_.begin()),
                       std::make_move_iterator(toSaved_.end()));
        toSaved_ = std::move(way);
        saved_ = done_;
        detour_ = true;
    }
    steps_.erase(steps_.begin() + std::ptrdiff_t(done_), steps_.end());
    steps_.push_back(std::move(step));
    ++done_;
}

void EditHistory::Do(EditedLibrary library, const std::vector<Edit>& step) {
    // Each kind of edit is one pass; a step holds one kind, as the editor makes them.
    Step parts;
    const auto undoParts = [&] {
        Make(library, parts, /*back=*/true);
    };
    try {
        std::size_t i = 0;
        while (i < step.size()) {
            const Edit::Kind kind = step[i].kind;
            std::size_t end = i;
            while (end < step.size() && step[end].kind == kind &&
                   (kind != Edit::Kind::SetActive || step[end].active == step[i].active))
                ++end;
            Part part;
            LibraryDocument& document = library.document;
            switch (kind) {
            case Edit::Kind::SetActive: {
                std::vector<std::size_t> areas;
                for (std::size_t e = i; e < end; ++e)
                    areas.push_back(step[e].area);
                part.change = document.Activating(areas, step[i].active);
                break;
            }
            case Edit::Kind::Remove: {
                std::vector<std::size_t> areas;
                for (std::size_t e = i; e < end; ++e)
                    areas.push_back(step[e].area);
                std::sort(areas.begin(), areas.end());
                areas.erase(std::unique(areas.begin(), areas.end()), areas.end());
                part.change = document.Removing(areas);
                part.ids.removed.assign(areas.begin(), areas.end());
                break;
            }
            case Edit::Kind::Append: {
                // Appends grow the text at its end, where they are made, and the change that
                // made them is read from there.
                const std::size_t count = document.AreaCount();
                const std::size_t at = std::size_t(document.Facts().contentSize);
                const std::size_t size = document.Text().size();
                const auto grown = [&] {
                    return document.Text().size() - size;
                };
                for (std::size_t e = i; e < end; ++e)
                    part.ids.added.emplace_back(std::uint32_t(count + e - i), step[e].id);
                try {
                    for (std::size_t e = i; e < end; ++e)
                        document.Append(step[e].section);
                } catch (...) {
                    DocumentChange partial;
                    partial.Add(at, grown(), {});
                    document.Apply(partial);
                    throw;
                }
                part.change.Add(at, 0, std::string_view(document.Text()).substr(at, grown()));
                part.inverse.Add(at, grown(), {});
                part.idsInverse = Inverse(library.ids, part.ids);
                library.ids = Changed(library.ids, part.ids);
                parts.push_back(std::move(part));
                i = end;
                continue;
            }
            }
            part.idsInverse = Inverse(library.ids, part.ids);
            std::vector<std::uint32_t> ids = Changed(library.ids, part.ids);
            part.inverse = document.Apply(part.change);
            library.ids.swap(ids);
            parts.push_back(std::move(part));
            i = end;
        }
    } catch (...) {
        undoParts();
        throw;
    }
    Push(std::move(parts));
}

void EditHistory::Rearrange(EditedLibrary library, std::span<const std::size_t> order,
                            const std::vector<bool>& moving) {
    Part part;
    part.change = library.document.Rearranging(order, moving);
    if (part.change.Empty())
        return;
    for (std::size_t area = 0; area < moving.size(); ++area)
        if (moving[area])
            part.ids.removed.push_back(std::uint32_t(area));
    for (std::size_t index = 0; index < order.size(); ++index)
        if (moving[order[index]])
            part.ids.added.emplace_back(std::uint32_t(index), library.ids[order[index]]);
    part.idsInverse = Inverse(library.ids, part.ids);
    std::vector<std::uint32_t> ids = Changed(library.ids, part.ids);
    part.inverse = library.document.Apply(part.change);
    library.ids.swap(ids);
    Step step;
    step.push_back(std::move(part));
    Push(std::move(step));
}

void EditHistory::Undo(EditedLibrary library) {
    if (!CanUndo())
        return;
    Make(library, steps_[done_ - 1], /*back=*/true);
    --done_;
}

void EditHistory::Redo(EditedLibrary library) {
    if (!CanRedo())
        return;
    Make(library, steps_[done_], /*back=*/false);
    ++done_;
}

void EditHistory::Revert(EditedLibrary library) {
    while (done_ > saved_)
        Undo(library);
    while (done_ < saved_)
        Redo(library);
    if (detour_)
        for (; !toSaved_.empty(); toSaved_.erase(toSaved_.begin()))
            Make(library, toSaved_.front(), /*back=*/false);
    steps_.clear();
    toSaved_.clear();
    done_ = saved_ = 0;
    detour_ = false;
}

void EditHistory::Saved() {
    saved_ = done_;
    detour_ = false;
    toSaved_.clear();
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
    std::vector<Edit> step;
    for (const std::size_t area : areas)
        step.push_back({Edit::Kind::Remove, area, 0, false, {}, 0});
    return step;
}
