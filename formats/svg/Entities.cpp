/*
 * Expands the internal general entities that an XML document's DOCTYPE declares, before the text
 * is parsed, and maps offsets in the expanded text back to the source. ExpandedText finds a
 * DOCTYPE ahead of the root element, and ReadDoctype collects the entity values. A small scanner
 * then walks the body and replaces each known reference through Expander, outside comments, CDATA
 * and processing instructions. Runs record where copied and expanded stretches begin, so
 * SourceOffset can turn a parse position into a byte of the source; text_ is filled only when at
 * least one reference was expanded.
 */
#include "formats/svg/Entities.h"

#include <algorithm>
#include <map>

namespace formats::svg {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

using Entities = std::map<std::string, std::string, std::less<>>;

// The internal entities the DOCTYPE at text[start] declares, and the offset
// past the DOCTYPE.
std::size_t ReadDoctype(std::string_view text, std::size_t start, Entities& entities) {
    // Quoted text is skipped whole, so a '[', ']' or '>' inside an identifier or an entity value
    // does not count.
    std::size_t at = start + 9;  // "<!DOCTYPE"
    char quote = 0;
    bool inSubset = false;
    while (at < text.size()) {
        const char c = text[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
            ++at;
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            // The internal subset lies between '[' and ']', and a '>' ends the DOCTYPE only
            // outside it.
            inSubset = true;
        } else if (c == ']') {
            inSubset = false;
        } else if (c == '>' && !inSubset) {
            return at + 1;
        } else if (inSubset && text.compare(at, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", at + 4);
            at = end == std::string_view::npos ? text.size() : end + 3;
            continue;
        } else if (inSubset && text.compare(at, 8, "<!ENTITY") == 0) {
            std::size_t p = at + 8;
            while (p < text.size() && IsSpace(text[p])) ++p;
            // Parameter entities (%name) are read past but not kept, since their references are
            // not expanded in the body.
            bool parameter = false;
            if (p < text.size() && text[p] == '%') {
                parameter = true;
                ++p;
                while (p < text.size() && IsSpace(text[p])) ++p;
            }
            std::size_t nameEnd = p;
            while (nameEnd < text.size() && !IsSpace(text[nameEnd]) && text[nameEnd] != '"' &&
                   text[nameEnd] != '\'' && text[nameEnd] != '>') {
                ++nameEnd;
            }
            const std::string name(text.substr(p, nameEnd - p));
            p = nameEnd;
            while (p < text.size() && IsSpace(text[p])) ++p;
            // Only an entity with a quoted literal value is stored. An external one (SYSTEM or
            // PUBLIC) has no quote right after its name, so it is passed over up to its '>'.
            if (p < text.size() && (text[p] == '"' || text[p] == '\'')) {
                const std::size_t close = text.find(text[p], p + 1);
                // An unclosed literal makes the DOCTYPE run to the end of the text, which leaves
                // no body to expand.
                if (close == std::string_view::npos) return text.size();
                // The first declaration of a name binds, as XML says.
                if (!parameter) entities.emplace(name, text.substr(p + 1, close - p - 1));
                p = close + 1;
            }
            const std::size_t end = text.find('>', p);
            at = end == std::string_view::npos ? text.size() : end + 1;
            continue;
        }
        ++at;
    }
    return text.size();
}

// The five predefined entities and character references ("#...") are left for the XML parser and
// never expanded here.
bool IsPredefined(std::string_view name) {
    return name == "lt" || name == "gt" || name == "amp" || name == "quot" || name == "apos" ||
           (!name.empty() && name[0] == '#');
}

class Expander {
public:
    Expander(const Entities& entities, std::size_t cap) : entities_(entities), cap_(cap) {}

    // Appends the replacement text of the entity name, its own references
    // expanded; in an attribute the markup characters become references.
    void Append(std::string_view name, bool inAttribute, std::string& out, int depth,
                std::size_t where) {
        const auto it = entities_.find(name);
        // More than 64 nested levels is treated as a reference cycle, as with <!ENTITY a "&b;">
        // and <!ENTITY b "&a;">. where is the source offset of the outermost reference, for the
        // error.
        if (depth > 64) throw EntityError(where, "entities that refer to themselves");
        const std::string_view value = it->second;
        for (std::size_t at = 0; at < value.size();) {
            if (value[at] == '&') {
                const std::size_t semicolon = value.find(';', at);
                if (semicolon != std::string_view::npos) {
                    const std::string_view inner = value.substr(at + 1, semicolon - at - 1);
                    // Only references to declared entities are expanded; others, such as &amp; or
                    // an unknown name, are copied as text.
                    if (!IsPredefined(inner) && entities_.count(inner)) {
                        Append(inner, inAttribute, out, depth + 1, where);
                        at = semicolon + 1;
                        continue;
                    }
                }
            }
            const char c = value[at++];
            // Inside a quoted attribute value, '<' and quote characters from the replacement
            // become references, so they cannot end the value or break the tag.
            if (inAttribute && (c == '<' || c == '"' || c == '\'')) {
                out += c == '<' ? "&lt;" : c == '"' ? "&quot;" : "&apos;";
            } else {
                out += c;
            }
            // The size is checked after every character, so nested entities that would grow the
            // text exponentially stop just past cap bytes.
            if (out.size() > cap_) {
                throw EntityError(where, "entities expand past " + std::to_string(cap_ >> 20) +
                                             " MB (entities nested into a huge text)");
            }
        }
    }

    bool Known(std::string_view name) const { return !IsPredefined(name) && entities_.count(name) > 0; }

private:
    const Entities& entities_;
    std::size_t cap_;
};

}  // namespace

ExpandedText::ExpandedText(std::string_view text, std::size_t cap) {
    // The DOCTYPE comes before the root element: after the declaration,
    // comments and processing instructions.
    std::size_t at = 0;
    std::size_t doctype = std::string_view::npos;
    // Skips comments and processing instructions up to the first other tag. If that tag is not a
    // DOCTYPE, or a comment or PI is unclosed, the constructor returns with nothing expanded.
    while (true) {
        at = text.find('<', at);
        if (at == std::string_view::npos) return;
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at);
            if (at == std::string_view::npos) return;
            continue;
        }
        if (text.compare(at, 2, "<?") == 0) {
            at = text.find("?>", at);
            if (at == std::string_view::npos) return;
            continue;
        }
        if (text.compare(at, 9, "<!DOCTYPE") == 0) doctype = at;
        break;
    }
    if (doctype == std::string_view::npos) return;
    Entities entities;
    const std::size_t body = ReadDoctype(text, doctype, entities);
    if (entities.empty()) return;
    Expander expander(entities, cap);
    std::string out(text.substr(0, body));
    // The first run says that the text from offset 0, the DOCTYPE included, is copied one to one.
    runs_.push_back({0, 0, true});
    // The body, scanned for references outside comments, CDATA and PIs.
    enum class State { kContent, kTag, kValue } state = State::kContent;
    char quote = 0;
    for (at = body; at < text.size();) {
        const char c = text[at];
        if (state == State::kContent && c == '<') {
            const auto skipTo = [&](std::string_view end) {
                const std::size_t found = text.find(end, at);
                const std::size_t stop = found == std::string_view::npos ? text.size() : found + end.size();
                out.append(text.substr(at, stop - at));
                at = stop;
            };
            if (text.compare(at, 4, "<!--") == 0) {
                skipTo("-->");
            } else if (text.compare(at, 9, "<![CDATA[") == 0) {
                skipTo("]]>");
            } else if (text.compare(at, 2, "<?") == 0) {
                skipTo("?>");
            } else {
                state = State::kTag;
                out += c;
                ++at;
            }
            continue;
        }
        if (state == State::kTag) {
            if (c == '"' || c == '\'') {
                state = State::kValue;
                quote = c;
            } else if (c == '>') {
                state = State::kContent;
            }
            out += c;
            ++at;
            continue;
        }
        if (state == State::kValue && c == quote) {
            state = State::kTag;
            out += c;
            ++at;
            continue;
        }
        if (c == '&') {
            const std::size_t semicolon = text.find(';', at);
            // A reference of 256 or more characters from '&' to ';' is copied as text.
            if (semicolon != std::string_view::npos && semicolon - at < 256) {
                const std::string_view name = text.substr(at + 1, semicolon - at - 1);
                if (expander.Known(name)) {
                    // The expansion is bracketed by two runs: a non-literal one that maps all its
                    // output to the '&', and a literal one that resumes after the ';'. For
                    // example, if "&e;" sits at source 100 and expands to 5 characters at output
                    // 100, then output offsets 100-104 map to 100 and 105 maps to 103.
                    runs_.push_back({out.size(), at, false});
                    expander.Append(name, state == State::kValue, out, 0, at);
                    at = semicolon + 1;
                    runs_.push_back({out.size(), at, true});
                    expanded_ = true;
                    continue;
                }
            }
        }
        out += c;
        ++at;
    }
    // out is discarded unless some reference was expanded.
    if (expanded_) text_ = std::move(out);
}

// upper_bound finds the first run that starts after offset, and the run before it holds offset;
// the first run starts at 0, so one always exists. Inside a literal run the distance carries over;
// inside an expansion every offset maps to its '&'.
std::size_t ExpandedText::SourceOffset(std::size_t offset) const {
    if (!expanded_) return offset;
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                        [](std::size_t o, const Run& run) { return o < run.expanded; });
    const Run& run = *(after - 1);
    return run.literal ? run.source + (offset - run.expanded) : run.source;
}

}  // namespace formats::svg
