// Reading an SVG document into the host's document.
#include <array>
#include <cmath>
#include <memory>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

#include "document/InputError.h"
#include "formats/JsonTree.h"
#include "formats/svg/Compressed.h"
#include "formats/svg/Css.h"
#include "formats/svg/Entities.h"
#include "formats/svg/Numbers.h"
#include "formats/svg/Paint.h"
#include "formats/svg/PathData.h"
#include "formats/svg/Shapes.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/Transform.h"
#include "formats/svg/Tree.h"

namespace formats {

using document::InputError;
using namespace svg;

namespace {

// Walk stops descending below this many nested levels, which bounds its recursion; deeper content
// is noted as left alone.
constexpr int kMaxDepth = 1000;

// Strips an "svg:" prefix so that prefixed SVG elements are read like plain ones. An empty result
// is quiet for Walk, so elements of other namespaces are skipped without a warning.
std::string_view LocalName(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) return name;
    if (name.substr(0, colon) == "svg") return name.substr(colon + 1);
    return {};  // another namespace's element: an editor's, never drawn
}

// Containers whose content the canvas does not show as it stands.
bool IsHiddenContainer(std::string_view type) {
    // Walk skips these with no warning, and their content is never read as paths; ReadStyleSheets
    // still finds any <style> inside them.
    return type == "defs" || type == "clipPath" || type == "mask" || type == "marker" ||
           type == "pattern" || type == "symbol";
}

// A transform the writer can undo: finite, with a determinant far from 0.
bool Invertible(const Affine& m) {
    // For example, scale(0) has determinant 0 and fails, and scale(1e-7) has determinant 1e-14,
    // below the 1e-12 limit, and fails too.
    for (const double v : {m.a, m.b, m.c, m.d, m.e, m.f}) {
        if (!std::isfinite(v)) return false;
    }
    const double det = m.Det();
    return std::isfinite(det) && std::fabs(det) > 1e-12 && std::isfinite(1.0 / det);
}

// The element types that become paths, as literals that outlive the tree's
// own names.
std::string_view TypeLiteral(std::string_view type) {
    // The returned view points at static storage, so SvgPathElement::type stays valid after
    // SetMarkupAside drops the tree.
    static constexpr std::string_view kTypes[] = {"path", "rect",     "circle", "ellipse",
                                                  "line", "polyline", "polygon"};
    for (const std::string_view literal : kTypes) {
        if (literal == type) return literal;
    }
    // Walk sends only path and shape types here, so reaching this throw is a logic error and not
    // bad input.
    throw std::logic_error("not a path or shape: <" + std::string(type) + ">");
}

// Walk descends into these with the element's own computed context. a and switch are read like g,
// so every child of a switch is read.
bool IsGroup(std::string_view type) { return type == "g" || type == "a" || type == "switch"; }

// Elements with nothing to draw or move: kept, and no warning.
bool IsQuiet(std::string_view type) {
    // The empty type is what LocalName gives for an element of another namespace.
    return type == "title" || type == "desc" || type == "metadata" || type == "style" ||
           type == "script" || type == "linearGradient" || type == "radialGradient" ||
           type == "filter" || type == "view" || type.empty();
}

// English for an element: "an <ellipse>", "a <rect>".
std::string Named(std::string_view type) {
    // "use" starts with a vowel letter but takes "a". An empty type gives "a <>".
    const bool vowel = !type.empty() && std::strchr("aeiou", type[0]) != nullptr && type != "use";
    return (vowel ? "an <" : "a <") + std::string(type) + ">";
}

// The attributes an animation may change that the run rewrites: a path's d,
// every geometry attribute of a shape (the shape becomes a path), and the
// fill a new gray replaces.
bool RunChanges(std::string_view type, std::string_view attribute) {
    if (attribute == "fill") return true;
    if (type == "path") return attribute == "d";
    // For the six shapes, the geometry attributes come from IsShapeGeometryAttribute. An animated
    // transform does not count, and neither does an animateMotion, which FindAnimated records as
    // transform.
    return IsShapeGeometryAttribute(type, attribute);
}

bool IsAnimation(std::string_view type) {
    return type == "animate" || type == "set" || type == "animateMotion" ||
           type == "animateTransform" || type == "animateColor";
}

// Gzip data may unpack to this much.
std::size_t UnzipCap(std::size_t size) { return std::max<std::size_t>(size * 64, std::size_t{256} << 20); }

// An entity expansion may grow a text this far past its own size.
std::size_t EntityCap(std::size_t size) { return std::max<std::size_t>(size * 16, std::size_t{64} << 20); }

// parse_full keeps the declaration, doctype, comments and processing instructions, and
// parse_ws_pcdata keeps whitespace-only text, so the tree holds the whole markup. Read and
// RestoreMarkup both parse with these flags.
constexpr unsigned kParseFlags = pugi::parse_full | pugi::parse_ws_pcdata;

// The tree as the reader and the writer take it: the declaration says UTF-8
// (the encoding written).
pugi::xml_parse_result Prepared(pugi::xml_document& xml, const pugi::xml_parse_result& result) {
    // A failed parse is passed through unchanged for the caller to report.
    if (!result) return result;
    // pugixml converts other encodings to UTF-8 in memory, and the declaration is rewritten to
    // match so that the tree does not claim its old encoding. A UTF-8 source is left untouched.
    if (result.encoding != pugi::encoding_utf8) {
        for (pugi::xml_node node = xml.first_child(); node; node = node.next_sibling()) {
            if (node.type() == pugi::node_declaration && node.attribute("encoding")) {
                node.attribute("encoding").set_value("UTF-8");
            }
        }
    }
    return result;
}

// The computed state one element passes to its children. Walk copies the parent's for each child,
// and ComputeContext overwrites whatever that child sets.
struct Context {
    // Maps this element's coordinates to the root's. Points are multiplied as p * toRoot, so the
    // element's own transform applies first and the parent's after it.
    Affine toRoot;
    std::string_view fill = "black";  // the computed fill, inherited
    bool hidden = false;              // visibility hidden or collapse, inherited
    bool displayNone = false;         // on this element or an ancestor
    bool locked = false;              // sodipodi:insensitive here or above
    bool selectedAbove = false;       // an ancestor's id was given
    bool fillImportant = false;       // this element's own fill is an !important one
    double fontSize = 16.0;           // computed, inherited
};

// The properties the reader takes from the cascade.
constexpr std::string_view kCascaded[] = {"fill", "display", "visibility", "transform",
                                          "transform-origin", "font-size"};
// These indices must stay in the order of kCascaded, because the cascaded values arrive in that
// order.
enum CascadedIndex { kFill, kDisplay, kVisibility, kTransform, kTransformOrigin, kFontSize };

// Reads one SVG text into an SvgDocumentFile. The constructor only stores references and options,
// and ReadDocumentSvg builds one Reader and calls Read on it once.
class Reader {
public:
    Reader(std::string_view text, const std::string& fileName, const SvgReadOptions& options,
           SvgDocumentFile& file)
        : text_(text),
          fileName_(fileName),
          file_(file),
          ids_(options.ids.begin(), options.ids.end()),
          folder_(options.folder) {}

    void Read() {
        // The size and hash are taken of the bytes as given, before gzip and entities, so
        // RestoreMarkup can compare a fresh read of the file against them.
        file_.sourceBytes = text_.size();
        file_.sourceHash = std::hash<std::string_view>{}(text_);
        if (IsGzip(text_)) {
            // unzipped_ owns the unpacked text, and text_ and parsed_ are repointed at it, so
            // later offsets and places refer to the unpacked text.
            unzipped_ = Gunzip(text_, fileName_, UnzipCap(text_.size()));
            text_ = unzipped_;
            parsed_ = text_;
        }
        try {
            // ExpandedText is built for every input, so Place can always map offsets back through
            // it. An EntityError ends the read with an InputError at its offset.
            expanded_ = std::make_unique<ExpandedText>(text_, EntityCap(text_.size()));
        } catch (const EntityError& error) {
            Fail(error.offset, error.what() + std::string("; declare smaller entities"));
        }
        // parsed_ moves to the expanded text only when some entity was expanded; otherwise it
        // stays on text_.
        if (expanded_->Expanded()) parsed_ = expanded_->Text();
        file_.xml = std::make_unique<pugi::xml_document>();
        // load_buffer copies parsed_ into the tree, so the tree does not depend on unzipped_ or
        // expanded_ staying alive.
        const pugi::xml_parse_result result = Prepared(
            *file_.xml,
            file_.xml->load_buffer(parsed_.data(), parsed_.size(), kParseFlags, pugi::encoding_auto));
        if (!result) {
            Fail(static_cast<std::size_t>(result.offset),
                 std::string("malformed XML: ") + result.description() +
                     "; fix the markup there (xmllint --noout FILE shows every fault)");
        }
        const pugi::xml_node root = file_.xml->document_element();
        // Because of LocalName, <svg:svg> is also accepted as the root.
        if (LocalName(root) != "svg") {
            Fail(static_cast<std::size_t>(root.offset_debug()),
                 "the root element is <" + std::string(root.name()) +
                     ">, not <svg>; is this an SVG document?");
        }
        // The sheets are read before ReadViewport, because the root's font-size may come from a
        // sheet, and before Walk, which cascades through sheet_.
        ReadLinkedSheets();
        ReadStyleSheets(root);
        ReadViewport(root);
        // FindAnimated must run before Walk, because ReadPathElement consults animated_ to leave
        // animated elements alone.
        FindAnimated();
        Context context;
        // The walk starts from the root font size that ReadViewport found, which is 0 when it is
        // open.
        context.fontSize = file_.basis.fontSize;
        Walk(root, context, 0);
        // Each kind of note becomes one warning at its first place, with the count added when more
        // than one was seen.
        for (const Note& first : leftAlone_) {
            file_.warnings.push_back(
                first.place + ": warning: " + first.message +
                (first.count > 1 ? " (" + std::to_string(first.count) + " in all)" : ""));
        }
        // sheet_ is moved out only after Walk, its last user, has finished.
        file_.sheet = std::make_unique<StyleSheet>(std::move(sheet_));
        // Each requested id that Walk never met gets a warning. A search of the whole tree tells
        // an id that exists but was skipped from one that no element has.
        for (const std::string& id : ids_) {
            if (foundIds_.count(id)) continue;
            const pugi::xml_node named = file_.xml->find_node(
                [&](const pugi::xml_node& node) { return id == node.attribute("id").value(); });
            file_.warnings.push_back(
                (named ? Place(static_cast<std::size_t>(named.offset_debug())) : fileName_) +
                ": warning: the id '" + id + "' selects nothing: " +
                (named ? "its element is not drawn as it stands (in <defs>, a clip path, mask, "
                         "marker, pattern or symbol) or is not a path"
                       : "no element has it"));
        }
        file_.asRead = PathsAsRead(file_.document);
    }

private:
    // One warning kind: where and how it was first seen, and how often it came.
    struct Note {
        std::string place;
        std::string message;
        int count = 0;
    };

    // offset is in the text parsed, which entities may have made longer.
    std::string Place(std::size_t offset) const {
        // Offsets into the expanded text are mapped back first, so the line and column point into
        // the text as written (after gunzip).
        if (expanded_) offset = expanded_->SourceOffset(offset);
        const TextPlace place = PlaceOfByte(text_, offset + 1);
        return fileName_ + ":" + std::to_string(place.line) + ":" + std::to_string(place.column);
    }

    [[noreturn]] void Fail(std::size_t offset, const std::string& message) const {
        // Every fatal fault of the input becomes one InputError prefixed with file:line:column.
        throw InputError(Place(offset) + ": " + message);
    }

    // Where an attribute's value starts in the text, found from its element.
    std::size_t ValueOffset(const pugi::xml_node& node, const char* attribute) const {
        // Scans the element's start tag, from its own offset to the first '>', for the attribute
        // name preceded by whitespace and followed by '='. Returns the index just past the opening
        // quote: in <path d="M0 0"> at offset 0, d is at 6 and the result is 9, the index of M.
        // Without a match it returns the element's start.
        const auto start =
            static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0));
        const std::string_view text = parsed_;
        const std::size_t tagEnd = std::min(text.find('>', start), text.size());
        std::size_t at = start;
        while ((at = text.find(attribute, at)) < tagEnd) {
            std::size_t after = at + std::strlen(attribute);
            const bool boundary = at > 0 && (text[at - 1] == ' ' || text[at - 1] == '\n' ||
                                             text[at - 1] == '\t' || text[at - 1] == '\r');
            while (after < text.size() && (text[after] == ' ' || text[after] == '\n')) ++after;
            // A name that only ends another, such as the d inside id, fails the boundary test, and
            // the scan goes on.
            if (boundary && after < text.size() && text[after] == '=') {
                ++after;
                while (after < text.size() && text[after] != '"' && text[after] != '\'') ++after;
                return after + 1;
            }
            at = after;
        }
        return start;
    }

    // Counts a fault or an element left alone under its kind; the first of
    // each kind is told with its place and detail (what is wrong, what was done).
    void LeaveAlone(const pugi::xml_node& node, const std::string& kind,
                    const std::string& detail = "", std::size_t offset = std::string::npos) {
        // kinds_ maps each kind to its note, which is created on first sight, so the notes stay in
        // the order their kinds first came.
        const auto [it, fresh] = kinds_.emplace(kind, leftAlone_.size());
        if (fresh) leftAlone_.emplace_back();
        Note& note = leftAlone_[it->second];
        // Only the first note of a kind records a place and message; later ones only raise the
        // count.
        if (note.count++ > 0) return;
        // npos means the element's own start. Callers pass an attribute offset to point at the
        // exact fault.
        note.place = Place(offset != std::string::npos ? offset
                                                       : static_cast<std::size_t>(node.offset_debug()));
        note.message = detail.empty() ? "left alone: " + kind : detail;
    }

    // A computed font-size from its value and the parent's (0: open); false
    // when the value is none this reader knows.
    bool FontSize(std::string_view text, double parent, double& size) const {
        // Keywords map to fixed pixel sizes. "inherit" and "unset" take the parent's size and fail
        // when it is open (0).
        static constexpr std::pair<std::string_view, double> kKeywords[] = {
            {"xx-small", 9}, {"x-small", 10}, {"small", 13}, {"medium", 16},
            {"large", 18},   {"x-large", 24}, {"xx-large", 32}, {"xxx-large", 48}};
        for (const auto& [keyword, px] : kKeywords) {
            if (text == keyword) return size = px, true;
        }
        if (text == "inherit" || text == "unset") return size = parent, parent > 0;
        LengthBasis basis = file_.basis;
        basis.fontSize = parent;
        // Percentages of a font size are of the parent's.
        if (text.back() == '%') basis.viewportWidth = basis.viewportHeight = parent;
        // em is relative to the parent, so 2em in a parent of 16 is 32. 150% is 150 × 16 / 100 =
        // 24 through the viewport set just above. rem and viewport units still use the root basis.
        return ParseLength(text, basis, Axis::kX, size) && size > 0;
    }

    // The root viewport and font size, for lengths relative to them.
    void ReadViewport(const pugi::xml_node& root) {
        // Sets the LengthBasis that every later length uses: the root's font size, and the
        // viewport taken from viewBox or else from absolute width and height.
        LengthBasis& basis = file_.basis;
        std::vector<CascadedValue> values(std::size(kCascaded));
        Cascade(root, sheet_, kCascaded, values);
        double size = 0.0;
        basis.viewportWidth = basis.viewportHeight = 0.0;  // open until the root fixes it
        // The root's font-size is read against the basis's starting font size. One this reader
        // cannot read leaves both sizes at 0, which makes em and rem lengths unreadable later.
        if (!values[kFontSize].text.empty()) {
            const bool known = FontSize(values[kFontSize].text, basis.fontSize, size);
            basis.fontSize = basis.rootFontSize = known ? size : 0.0;
        }
        NumberScanner scan(root.attribute("viewBox").value());
        double box[4];
        int count = 0;
        scan.SkipSpace();
        // Up to four numbers are read. With fewer, or with a width or height of 0 or less, the
        // viewBox is ignored; "0 0 200 100" gives a 200 × 100 viewport.
        while (count < 4 && scan.Number(box[count])) {
            ++count;
            scan.SkipSeparator();
        }
        if (count == 4 && box[2] > 0 && box[3] > 0) {
            basis.viewportWidth = box[2];
            basis.viewportHeight = box[3];
            return;
        }
        // Without a viewBox, absolute width and height fix it; percentages of
        // a window do not.
        double w = 0.0, h = 0.0;
        LengthBasis absolute = basis;
        // Font sizes are zeroed so that width="10em" fails just as a percentage does (the viewport
        // is still 0), leaving the viewport open instead of guessed.
        absolute.fontSize = absolute.rootFontSize = 0.0;
        if (ParseLength(root.attribute("width").value(), absolute, Axis::kX, w) && w > 0 &&
            ParseLength(root.attribute("height").value(), absolute, Axis::kY, h) && h > 0) {
            basis.viewportWidth = w;
            basis.viewportHeight = h;
        }
    }

    // Every element an animation changes, with the attribute it changes.
    void FindAnimated() {
        std::unordered_map<std::string, pugi::xml_node> byId;
        std::vector<pugi::xml_node> animations;
        // One pass over all elements collects animations and ids first, so an animation may refer
        // to an element that comes after it.
        EachElement(*file_.xml, [&](const pugi::xml_node& node) {
            const std::string_view type = LocalName(node);
            if (type == "marker") file_.hasMarkers = true;
            if (IsAnimation(type)) animations.push_back(node);
            // With duplicate ids, emplace keeps the first element.
            if (*node.attribute("id").value() != '\0') byId.emplace(node.attribute("id").value(), node);
        });
        for (const pugi::xml_node& animation : animations) {
            std::string_view href = animation.attribute("href").value();
            if (href.empty()) href = animation.attribute("xlink:href").value();
            pugi::xml_node target = animation.parent();
            if (!href.empty()) {
                // Only a same-document reference "#id" is followed. Any other href, or an id no
                // element has, drops the animation.
                const auto it = href[0] == '#' ? byId.find(std::string(href.substr(1))) : byId.end();
                if (it == byId.end()) continue;
                target = it->second;
            }
            std::string name = animation.attribute("attributeName").value();
            // animateMotion has no attributeName; it moves its target, so it is recorded as a
            // transform change.
            if (LocalName(animation) == "animateMotion") name = "transform";
            // The map is keyed by the node's internal pointer, which stays valid while file_.xml
            // holds the tree that Walk reads.
            animated_[target.internal_object()].push_back(std::move(name));
        }
    }

    // The attribute an animation of node changes that the run would rewrite, or null.
    const std::string* AnimatedGeometry(const pugi::xml_node& node, std::string_view type) const {
        const auto it = animated_.find(node.internal_object());
        if (it == animated_.end()) return nullptr;
        for (const std::string& name : it->second) {
            // Returns the first animated attribute the run would rewrite, as a pointer into
            // animated_.
            if (RunChanges(type, name)) return &name;
        }
        return nullptr;
    }

    // The text of a style sheet by a relative URL inside the folder, as a
    // renderer reads it: no absolute paths, no way up, no other schemes.
    std::optional<std::string> LinkedSheet(std::string_view url) const {
        // Refuses an empty folder, an absolute path, any ':' (URL schemes and drive letters) and
        // any "..". Only relative paths without ".." are joined to folder_.
        if (folder_.empty() || url.empty() || url[0] == '/' || url.find(':') != std::string_view::npos ||
            url.find("..") != std::string_view::npos) {
            return std::nullopt;
        }
        // The whole file is read as bytes. A file that cannot be opened gives nullopt, just like a
        // refused URL.
        std::ifstream in(std::filesystem::path(folder_) / std::string(url), std::ios::binary);
        if (!in) return std::nullopt;
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The sheets <?xml-stylesheet type="text/css" href="..."?> links, before
    // the root element.
    void ReadLinkedSheets() {
        // Finds name="value" or name='value' in a processing instruction's text, with the name at
        // the start or after a space and spaces allowed around '='. Returns the text between the
        // quotes, or empty when the name is absent or its value is not quoted. For type="text/css"
        // href="a.css", href gives a.css.
        const auto pseudo = [](std::string_view value, std::string_view name) -> std::string {
            std::size_t at = 0;
            while ((at = value.find(name, at)) != std::string_view::npos) {
                std::size_t p = at + name.size();
                while (p < value.size() && value[p] == ' ') ++p;
                // A match inside a longer name, like the type in xtype, fails the space test, and
                // the search goes on past it.
                if (p < value.size() && value[p] == '=' && (at == 0 || value[at - 1] == ' ')) {
                    ++p;
                    while (p < value.size() && value[p] == ' ') ++p;
                    if (p >= value.size() || (value[p] != '"' && value[p] != '\'')) return {};
                    const std::size_t close = value.find(value[p], p + 1);
                    if (close == std::string_view::npos) return {};
                    return std::string(value.substr(p + 1, close - p - 1));
                }
                at = p;
            }
            return {};
        };
        // Only processing instructions among the document's own children count.
        for (pugi::xml_node node = file_.xml->first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_pi || std::string_view(node.name()) != "xml-stylesheet") continue;
            const std::string_view value = node.value();
            const std::string type = pseudo(value, "type");
            // A missing type is taken as CSS. A non-CSS type or an alternate sheet is skipped
            // silently.
            if ((!type.empty() && type != "text/css") || pseudo(value, "alternate") == "yes") continue;
            const std::optional<std::string> css = LinkedSheet(pseudo(value, "href"));
            if (!css) {
                LeaveAlone(node, "a linked style sheet that cannot be read",
                           "the style sheet '" + pseudo(value, "href") +
                               "' is not read; shapes written as paths may lose its style");
                continue;
            }
            std::vector<std::string> skipped;
            // The callback lets the sheet fetch further URLs it names through LinkedSheet, under
            // the same rules. Whatever Add could not use comes back in skipped and is noted.
            sheet_.Add(*css, skipped, [this](std::string_view url) { return LinkedSheet(url); });
            for (const std::string& what : skipped) LeaveAlone(node, what + " of a linked style sheet");
        }
    }

    void ReadStyleSheets(const pugi::xml_node& root) {
        // Every <style> anywhere in the tree is read, including those inside hidden containers.
        // The content of a <style> itself is not searched further.
        std::vector<pugi::xml_node> stack{root};
        while (!stack.empty()) {
            const pugi::xml_node node = stack.back();
            stack.pop_back();
            if (LocalName(node) == "style") {
                const std::string_view type = node.attribute("type").value();
                // A <style> with no type is CSS; any other type is noted and its text ignored.
                if (!type.empty() && type != "text/css") {
                    LeaveAlone(node, "a <style> of type '" + std::string(type) + "'");
                    continue;
                }
                std::string css;
                // Text and CDATA only: an XML comment inside is no part of the CSS.
                for (const pugi::xml_node child : node.children()) {
                    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                        css += child.value();
                }
                std::vector<std::string> skipped;
                sheet_.Add(css, skipped, [this](std::string_view url) { return LinkedSheet(url); });
                for (const std::string& what : skipped) LeaveAlone(node, what + " of a <style>");
                continue;
            }
            for (const pugi::xml_node child : node.children(/*element*/)) {
                if (child.type() == pugi::node_element) stack.push_back(child);
            }
        }
    }

    // The element's computed fill, display, visibility and font size, and its
    // transform to the root; false when its transform cannot be read (it is
    // then left alone, with a warning).
    bool ComputeContext(const pugi::xml_node& node, const Context& parent, Context& context) {
        // The cascade fills one value per kCascaded entry. An empty text means the property is not
        // set on this element, so the inherited value already in context stands.
        std::array<CascadedValue, std::size(kCascaded)> value;
        Cascade(node, sheet_, kCascaded, value);
        const auto inherits = [](std::string_view v) { return v == "inherit" || v == "unset"; };
        // A new fill written into the style attribute must be important too to win.
        context.fillImportant = value[kFill].important;
        const std::string_view fill = value[kFill].text;
        // "initial" resets the fill to black, while "inherit" and "unset" keep the parent's.
        if (!fill.empty() && !inherits(fill)) context.fill = fill == "initial" ? "black" : fill;
        // displayNone is only ever set and never cleared here, so it holds for the whole subtree.
        if (value[kDisplay].text == "none") context.displayNone = true;
        const std::string_view visibility = value[kVisibility].text;
        if (!visibility.empty() && !inherits(visibility)) {
            context.hidden = visibility == "hidden" || visibility == "collapse";
        }
        const std::string_view fontSize = value[kFontSize].text;
        if (!fontSize.empty()) {
            double size = 0.0;
            // An unreadable font-size becomes open (0) for this element and its children, so em
            // lengths below it fail to read.
            context.fontSize = FontSize(fontSize, parent.fontSize, size) ? size : 0.0;
        }
        const std::string_view transform = value[kTransform].text;
        // Without a transform, context.toRoot stays the parent's.
        if (transform.empty()) return true;
        Affine own;
        try {
            own = ParseTransform(transform);
        } catch (const TransformError& error) {
            const pugi::xml_attribute attribute = node.attribute("transform");
            // The error is placed inside the transform attribute only when the text is a view into
            // that attribute's value. A transform from a style or a sheet is reported at the
            // element.
            const bool fromAttribute = attribute && transform.data() >= attribute.value() &&
                                       transform.data() <= attribute.value() + std::strlen(attribute.value());
            LeaveAlone(node, "an element with a transform that cannot be read",
                       std::string("a transform that cannot be read: ") + error.what() +
                           " (write it as e.g. translate(10 20) rotate(45)); " + Named(LocalName(node)) +
                           " and its content are kept as they are",
                       fromAttribute ? ValueOffset(node, "transform") + error.offset
                                     : static_cast<std::size_t>(node.offset_debug()));
            return false;
        }
        const std::string_view origin = value[kTransformOrigin].text;
        if (!origin.empty()) {
            Point at;
            LengthBasis basis = file_.basis;
            basis.fontSize = context.fontSize;
            if (!ParseTransformOrigin(origin, basis, at)) {
                LeaveAlone(node, "an element with a transform-origin that cannot be read",
                           "a transform-origin that cannot be read: '" + std::string(origin) +
                               "' is no position; " + Named(LocalName(node)) +
                               " and its content are kept as they are");
                return false;
            }
            // With row vectors this moves the origin to 0, applies the transform and moves back,
            // so rotating about (10, 10) keeps (10, 10) fixed.
            own = Affine::Translate(-at.x, -at.y) * own * Affine::Translate(at.x, at.y);
        }
        // The own transform applies first, then the parent's map to the root.
        context.toRoot = own * parent.toRoot;
        return true;
    }

    void Walk(const pugi::xml_node& node, const Context& parent, int depth) {
        // Nothing below this depth is read.
        if (depth > kMaxDepth) {
            LeaveAlone(node, "elements nested deeper than " + std::to_string(kMaxDepth) + " levels");
            return;
        }
        for (const pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            const std::string_view type = LocalName(child);
            // Quiet elements and hidden containers are skipped with no note, and their content is
            // not read.
            if (IsQuiet(type) || IsHiddenContainer(type)) continue;
            Context context = parent;
            const std::string_view id = child.attribute("id").value();
            // A requested id marks this element and, through selectedAbove, everything below it.
            if (!id.empty() && ids_.count(std::string(id))) {
                foundIds_.insert(std::string(id));
                context.selectedAbove = true;
            }
            const std::string_view insensitive = child.attribute("sodipodi:insensitive").value();
            // Any value other than "false" locks the element and its content.
            if (!insensitive.empty() && insensitive != "false") context.locked = true;
            // When the transform cannot be read, the element and its subtree are skipped, and
            // ComputeContext has already noted it. ComputeContext reads the parent's font size,
            // not this copy's.
            if (!ComputeContext(child, parent, context)) continue;

            if (IsGroup(type)) {
                Walk(child, context, depth + 1);
            } else if (type == "path" || IsShape(type)) {
                ReadPathElement(child, type, context);
            } else if (type == "svg") {
                LeaveAlone(child, "a nested <svg> and everything in it (its own viewport)");
            } else if (type == "use") {
                LeaveAlone(child, "a <use> clone (it shows its original, moved or not)");
            } else if (type == "text") {
                LeaveAlone(child, "a <text> (text is not a path)");
            } else if (type == "image" || type == "foreignObject") {
                LeaveAlone(child, Named(type));
            } else if (!IsAnimation(type)) {
                LeaveAlone(child, "an element this reader does not know, " + Named(type));
            }
        }
    }

    void ReadPathElement(const pugi::xml_node& node, std::string_view type,
                         const Context& context) {
        // An element whose geometry or fill an animation changes is kept as it is, before any
        // geometry is read.
        if (const std::string* animated = AnimatedGeometry(node, type)) {
            LeaveAlone(node, "an element whose geometry an animation changes",
                       "an animation changes the " + *animated + " of " + Named(type) +
                           ", which the run would rewrite; the element is kept as it is");
            return;
        }
        PathGeometry geometry;
        LengthBasis basis = file_.basis;
        // Lengths in a shape are read with the element's computed font size, while the viewport
        // stays the root's.
        basis.fontSize = context.fontSize;
        if (type == "path") {
            const pugi::xml_attribute d = node.attribute("d");
            try {
                geometry = ParsePathData(d.value());
            } catch (const PathDataError& error) {
                LeaveAlone(node, "a <path> with bad path data",
                           std::string("bad path data: ") + error.what() +
                               "; the <path> is kept as it is (drawn up to the fault)",
                           ValueOffset(node, "d") + error.offset);
                return;
            }
            // A live path effect is noted, but the path is still read.
            if (node.attribute("inkscape:path-effect")) {
                LeaveAlone(node,
                           "the live path effect of a path (Inkscape recomputes its d "
                           "from inkscape:original-d, undoing the move)");
            }
        } else {
            try {
                geometry = ShapeGeometry(node, type, basis);
            } catch (const ShapeError& error) {
                LeaveAlone(node, Named(type) + " with an attribute that cannot be read",
                           error.what() + std::string("; the <") + std::string(type) +
                               "> is kept as it is",
                           ValueOffset(node, error.attribute.c_str()));
                return;
            }
        }
        // A shape of no size gives no subpaths and is skipped without a note.
        if (geometry.subpaths.empty()) return;
        if (!Invertible(context.toRoot)) {
            LeaveAlone(node, "an element whose transform cannot be inverted");
            return;
        }
        // Every subpath and point is checked before anything is added, so an element goes into the
        // document whole or not at all.
        for (const Subpath& subpath : geometry.subpaths) {
            if (subpath.nodes.size() > static_cast<std::size_t>(document::kMaxSegments)) {
                LeaveAlone(node, "a path with more nodes in a subpath than the host holds",
                           "a subpath of " + std::to_string(subpath.nodes.size()) +
                               " nodes, where the host holds at most " +
                               std::to_string(document::kMaxSegments) + " in a path; " + Named(type) +
                               " is kept as it is");
                return;
            }
            for (const Node& n : subpath.nodes) {
                for (const Point& p : {n.p, n.in, n.out}) {
                    // Points go to root coordinates through toRoot and then to host coordinates,
                    // and a finite SVG point can still overflow the host's float.
                    const RealPoint host = HostPoint(p * context.toRoot);
                    if (!std::isfinite(host.h) || !std::isfinite(host.v)) {
                        LeaveAlone(node, "a path beyond the host's float range",
                                   "a point beyond the host's float range in root coordinates; " +
                                       Named(type) + " is kept as it is");
                        return;
                    }
                }
            }
        }

        // With no ids given, every path that is visible, displayed and unlocked is selected. With
        // ids, only paths at or under one of them are selected, whatever their visibility.
        const bool selected = ids_.empty()
                                  ? !(context.hidden || context.displayNone || context.locked)
                                  : context.selectedAbove;
        PathStyle style{};
        SetFill(context.fill, style);
        SvgPathElement element;
        element.node = node;
        element.type = TypeLiteral(type);
        // Consecutive elements with the same toRoot share one transform entry.
        element.transform = TransformIndex(context.toRoot);
        // firstArt and artCount tie the element to its run of Art entries in document.art, one per
        // subpath.
        element.firstArt = file_.document.art.size();
        element.artCount = static_cast<uint32_t>(geometry.subpaths.size());
        element.fontSize = static_cast<float>(context.fontSize);
        element.fillImportant = context.fillImportant;
        element.plain = true;
        for (const Subpath& subpath : geometry.subpaths) {
            element.nodes += static_cast<uint32_t>(subpath.nodes.size());
            // plain holds only when IsPlain holds for every subpath.
            element.plain = element.plain && IsPlain(subpath);
            document::Art art;
            art.selected = selected;
            art.closed = subpath.closed;
            // subpath is the index within this element, so the element's first Art has 0.
            art.subpath = static_cast<uint32_t>(file_.document.art.size() - element.firstArt);
            art.style = style;
            art.segments.reserve(subpath.nodes.size());
            for (const Node& n : subpath.nodes) {
                PathSegment segment{};
                segment.p = HostPoint(n.p * context.toRoot);
                segment.in = HostPoint(n.in * context.toRoot);
                segment.out = HostPoint(n.out * context.toRoot);
                segment.corner = 1;
                art.segments.push_back(segment);
            }
            file_.document.art.push_back(std::move(art));
        }
        // Elements are appended in the order Walk meets them, which is document order, and
        // SetMarkupAside relies on that.
        file_.elements.push_back(std::move(element));
    }

    // The index of toRoot in the file's transforms: the last one again when
    // equal bit for bit (elements of one group), else a new one.
    uint32_t TransformIndex(const Affine& toRoot) {
        // The comparison is bitwise, so only a run of equal transforms shares an entry, and an
        // equal transform after a different one is stored again. Three paths in one group give one
        // entry.
        std::vector<Affine>& transforms = file_.transforms;
        if (transforms.empty() ||
            std::memcmp(&transforms.back(), &toRoot, sizeof(Affine)) != 0) {
            transforms.push_back(toRoot);
        }
        return static_cast<uint32_t>(transforms.size() - 1);
    }

    std::string_view text_;
    std::string unzipped_;             // the text of gzip data
    // Initialized from text_, which is declared before it. Read repoints it after gunzip or entity
    // expansion.
    std::string_view parsed_ = text_;  // the text with its entities expanded
    std::unique_ptr<ExpandedText> expanded_;
    // This is a reference, so the caller's file name must outlive the Reader, as must file_.
    const std::string& fileName_;
    SvgDocumentFile& file_;
    // ids_ holds the ids asked for, and foundIds_ those that Walk met.
    std::set<std::string> ids_;
    std::set<std::string> foundIds_;
    std::string folder_;
    StyleSheet sheet_;
    std::vector<Note> leftAlone_;                 // in the order each kind first came
    std::map<std::string, std::size_t> kinds_;  // index in leftAlone_ by kind
    // Animated attribute names by target element. The node pointers are valid only while file_.xml
    // lives.
    std::unordered_map<pugi::xml_node_struct*, std::vector<std::string>> animated_;
};

}  // namespace

// Reads text into a new SvgDocumentFile. Faults of the input as a whole throw InputError, while
// problems with single elements become warnings in the result.
SvgDocumentFile ReadDocumentSvg(std::string_view text, const std::string& fileName,
                                const SvgReadOptions& options) {
    SvgDocumentFile file;
    Reader(text, fileName, options, file).Read();
    return file;
}

// Frees the markup while the paths are worked on. Each element's node handle is replaced by its
// index in EachElement's order, so RestoreMarkup can find the same element in a new parse. Does
// nothing when the tree is already gone.
void SetMarkupAside(SvgDocumentFile& file) {
    if (!file.xml) return;
    uint32_t order = 0;
    std::size_t next = 0;
    EachElement(*file.xml, [&](const pugi::xml_node& node) {
        // file.elements is in document order, so one pass matches each element in turn. An element
        // out of order is never matched, and the count check below throws.
        if (next < file.elements.size() && file.elements[next].node == node) {
            file.elements[next].order = order;
            file.elements[next++].node = pugi::xml_node();
        }
        ++order;
    });
    if (next != file.elements.size()) throw std::logic_error("path elements out of document order");
    // The tree is dropped before the buffer it may point into.
    file.xml.reset();
    file.markup.reset();
}

// Rebuilds the tree after SetMarkupAside from the file's text read again. Throws InputError when
// that text no longer matches the one first read, by size, hash or element count.
void RestoreMarkup(SvgDocumentFile& file, std::string text, const std::string& fileName) {
    if (file.xml) return;
    const auto changed = [&] {
        return InputError(fileName +
                          ": changed while the filter ran (the SVG is read again to be written "
                          "back); run again on the file as it is now");
    };
    // Size and hash are compared against the raw bytes that Read recorded, so a change in the file
    // is caught before parsing.
    if (text.size() != file.sourceBytes || std::hash<std::string_view>{}(text) != file.sourceHash)
        throw changed();
    // Parsed in place: the tree's texts stay in the buffer, not in a copy.
    if (IsGzip(text)) text = Gunzip(text, fileName, UnzipCap(text.size()));
    // Entities are expanded as in Read, so the element order matches the first parse.
    ExpandedText expanded(text, EntityCap(text.size()));
    // markup owns the text the tree is parsed into in place, and it must live as long as the tree.
    auto markup = std::make_unique<std::string>(expanded.Expanded() ? expanded.Text() : std::move(text));
    auto xml = std::make_unique<pugi::xml_document>();
    if (!Prepared(*xml, xml->load_buffer_inplace(markup->data(), markup->size(), kParseFlags,
                                                 pugi::encoding_auto))) {
        throw changed();
    }
    uint32_t order = 0;
    std::size_t next = 0;
    EachElement(*xml, [&](const pugi::xml_node& node) {
        // Each stored order picks out the element at that position. The orders rise, so one pass
        // matches them all.
        if (next < file.elements.size() && file.elements[next].order == order)
            file.elements[next++].node = node;
        ++order;
    });
    // Fewer matched elements than were recorded means the markup changed.
    if (next != file.elements.size()) throw changed();
    file.markup = std::move(markup);
    file.xml = std::move(xml);
}

}  // namespace formats
