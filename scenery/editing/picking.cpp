#include "scenery/editing/picking.h"

#include <vector>

#include "base/text.h"
#include "base/widetext.h"

namespace {

constexpr std::size_t kCandidatesShown = 10;

std::string WithoutCr(std::string_view text) {
    std::string kept(text);
    std::erase(kept, '\r');
    return kept;
}

} // namespace

DocumentAreas::DocumentAreas(const LibraryDocument& document, const std::wstring& simulatorFolder)
    : document_(document), keys_(simulatorFolder) {}

std::wstring DocumentAreas::Text(std::string_view bytes) const {
    const std::string kept =
        bytes.find('\r') == std::string_view::npos ? std::string(bytes) : WithoutCr(bytes);
    for (const char c : kept)
        if (static_cast<unsigned char>(c) >= 0x80)
            return FromAnsi(kept);
    return {kept.begin(), kept.end()}; // plain ASCII, the usual case, without the system call
}

std::wstring DocumentAreas::Title(std::size_t area) const {
    return Text(document_.Title(area));
}

std::wstring DocumentAreas::Local(std::size_t area) const {
    return Text(document_.Local(area));
}

std::wstring DocumentAreas::Key(std::size_t area) const {
    const std::string_view local = document_.Local(area);
    return local.empty() ? keys_.Of(L"", Title(area)) : keys_.Of(Text(local), L"");
}

std::wstring DocumentAreas::Describe(std::size_t area) const {
    const std::wstring title =
        document_.Title(area).empty() ? L"(no title)" : L"\"" + CutForMessage(Title(area)) + L"\"";
    const std::wstring local = Local(area);
    return title + L" (" +
           (local.empty() ? L"no Local= folder" : CutForMessage(local, kShownFolderLength)) + L")";
}

KeyedArea DocumentAreas::Keyed(std::size_t area) const {
    KeyedArea keyed;
    const std::string_view section = document_.Section(area);
    keyed.area.header = WithoutCr(section.substr(0, section.find('\n')));
    keyed.area.title = WithoutCr(document_.Title(area));
    keyed.area.local = WithoutCr(document_.Local(area));
    keyed.area.active = document_.IsActive(area);
    keyed.area.position = int(area + 1);
    keyed.key = Key(area);
    return keyed;
}

std::optional<std::size_t> DocumentAreas::Pick(const std::wstring& name,
                                               const std::wstring& fileName,
                                               std::wstring& refusal) const {
    const std::wstring folderKey = keys_.Of(name, L"");
    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < document_.AreaCount(); ++i)
        if (SameNameIgnoringCase(Title(i), name) ||
            (!document_.Local(i).empty() && Key(i) == folderKey))
            matches.push_back(i);
    if (matches.size() == 1)
        return matches.front();
    const auto listed = [&] {
        std::wstring text;
        for (std::size_t i = 0; i < matches.size() && i < kCandidatesShown; ++i) {
            const std::string_view section = document_.Section(matches[i]);
            text +=
                L"\n  " + Text(section.substr(0, section.find('\n'))) + L" " + Describe(matches[i]);
        }
        if (matches.size() > kCandidatesShown)
            text += L"\n  and " + std::to_wstring(matches.size() - kCandidatesShown) + L" more";
        return text;
    };
    if (matches.empty()) {
        for (std::size_t i = 0; i < document_.AreaCount(); ++i)
            if (ContainsNameIgnoringCase(Title(i), name) ||
                ContainsNameIgnoringCase(Local(i), name))
                matches.push_back(i);
        refusal = L"No area of " + fileName + L" has the title or folder \"" + name + L"\"";
        if (!matches.empty())
            refusal += L"; these hold it:" + listed();
    } else {
        refusal = L"\"" + name + L"\" names " + std::to_wstring(matches.size()) + L" areas of " +
                  fileName + L"; name one by its folder:" + listed();
    }
    return std::nullopt;
}
