#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "scenery/files/areafile.h"
#include "scenery/format/areas.h"
#include "scenery/format/document.h"

// Naming an area of a library document on the command line: an AREA is an area's title or its
// Local= folder, in any letter case.

// The areas of a document as names are matched against them and as messages show them, from its
// ANSI text.
class DocumentAreas {
public:
    DocumentAreas(const LibraryDocument& document, const std::wstring& simulatorFolder);

    const LibraryDocument& Document() const { return document_; }
    // The area's title and folder as text, without the CRs the line rule drops.
    std::wstring Title(std::size_t area) const;
    std::wstring Local(std::size_t area) const;
    // Its identity, as AreaKeys gives it: its folder, or its title when it has none.
    std::wstring Key(std::size_t area) const;
    // The area as the messages show it: "\"LIRF Rome\" (Addon Scenery\LIRF)", as DescribeArea.
    std::wstring Describe(std::size_t area) const;
    // The area as the area reader gives it, with its identity.
    KeyedArea Keyed(std::size_t area) const;

    // The area `name` picks: the one whose title is `name`, or whose Local= folder is the folder
    // `name` names, in any letter case. Else no value, and `refusal` says why in words that name
    // the file as `fileName`: a name that picks several areas lists them (name one by its folder),
    // one that picks none lists the areas whose title or folder holds it.
    std::optional<std::size_t> Pick(const std::wstring& name, const std::wstring& fileName,
                                    std::wstring& refusal) const;

private:
    std::wstring Text(std::string_view bytes) const;

    const LibraryDocument& document_;
    AreaKeys keys_;
};
