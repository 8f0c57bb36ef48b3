// Internal entities of an XML document's DOCTYPE, expanded as an XML parser
// expands them: in content their text is parsed as markup, in attribute values
// it is text. pugixml leaves them alone, so the reader expands them first.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace formats::svg {

// An expansion that grows past the cap (entities that nest into a huge text).
struct EntityError : std::runtime_error {
    EntityError(std::size_t where, const std::string& message)
        : std::runtime_error(message), offset(where) {}
    std::size_t offset;  // in the text as read
};

class ExpandedText {
public:
    // Expands the references to the entities text declares; text() is empty
    // when it declares none or uses none. The expansion stops with
    // EntityError past cap bytes.
    ExpandedText(std::string_view text, std::size_t cap);

    bool Expanded() const { return expanded_; }
    const std::string& Text() const { return text_; }
    // The offset in the text as read that an offset of Text() came from: a
    // character an entity gave maps to its reference.
    std::size_t SourceOffset(std::size_t offset) const;

private:
    struct Run {
        std::size_t expanded, source;
        bool literal;
    };
    std::string text_;
    std::vector<Run> runs_;
    bool expanded_ = false;
};

}  // namespace formats::svg
