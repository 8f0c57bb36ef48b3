// Writing an SVG document back with the run's changes.
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "formats/SvgPicture.h"
#include "formats/svg/PathData.h"
#include "formats/svg/Shapes.h"
#include "formats/svg/SvgDocument.h"
#include "formats/svg/Tree.h"

namespace formats {

using namespace svg;

namespace {

// What an editor keeps beside d to rebuild a shape or list its nodes; left
// as it was it would undo the move or describe nodes that are gone.
constexpr const char* kShapeParameters[] = {
    "sodipodi:type",       "sodipodi:cx",        "sodipodi:cy",         "sodipodi:rx",
    "sodipodi:ry",         "sodipodi:start",     "sodipodi:end",        "sodipodi:open",
    "sodipodi:arc-type",   "sodipodi:sides",     "sodipodi:r1",         "sodipodi:r2",
    "sodipodi:arg1",       "sodipodi:arg2",      "inkscape:flatsided",  "inkscape:rounded",
    "inkscape:randomized", "sodipodi:expansion", "sodipodi:revolution", "sodipodi:radius",
    "sodipodi:argument",   "sodipodi:t0"};

// The element's geometry as read: its subpaths with the edges that join their nodes.
PathGeometry GeometryAsRead(const SvgDocumentFile& file, const SvgPathElement& element) {
    if (element.type == "path") return ParsePathData(element.node.attribute("d").value());
    LengthBasis basis = file.basis;
    basis.fontSize = element.fontSize;
    return ShapeGeometry(element.node, element.type, basis);
}

// The element's path data with the run's anchors, in the commands it was read
// with: the same vertices, arcs as arcs, every Z. A plain element, and one
// where the run added nodes (the topology pass joins and subdivides), is
// written node by node, each edge an L or a C.
std::string ElementPathData(const SvgDocumentFile& file, const SvgPathElement& element) {
    const Affine toLocal = file.transforms[element.transform].Inverse();
    const auto local = [&](const RealPoint& p) { return Point{p.h, p.v} * toLocal; };
    // A plain element needs no second reading: its nodes tell its edges.
    PathGeometry geometry;
    if (!element.plain) geometry = GeometryAsRead(file, element);
    bool keptNodes = !element.plain && geometry.subpaths.size() == element.artCount;
    for (std::size_t i = 0; keptNodes && i < element.artCount; ++i) {
        keptNodes = geometry.subpaths[i].nodes.size() == file.document.art[element.firstArt + i].segments.size();
    }
    std::string d;
    Subpath plain;
    for (std::size_t i = 0; i < element.artCount; ++i) {
        const document::Art& art = file.document.art[element.firstArt + i];
        Subpath& subpath = keptNodes ? geometry.subpaths[i] : plain;
        subpath.nodes.resize(art.segments.size());
        for (std::size_t s = 0; s < art.segments.size(); ++s) {
            const PathSegment& segment = art.segments[s];
            subpath.nodes[s] = {local(segment.in), local(segment.p), local(segment.out)};
        }
        if (!keptNodes) {
            subpath.closed = art.closed;
            SetPlainEdges(subpath);
        }
        AppendPathData(subpath, d);
    }
    return d;
}

void WriteGeometry(const SvgDocumentFile& file, const SvgPathElement& element) {
    pugi::xml_node node = element.node;
    const std::string d = ElementPathData(file, element);
    std::size_t nodes = 0;
    for (std::size_t a = element.firstArt; a < element.firstArt + element.artCount; ++a)
        nodes += file.document.art[a].segments.size();
    if (element.type == "path") {
        node.attribute("d").set_value(d.c_str());
    } else {
        // A shape that moved is a path now, with all its other attributes.
        pugi::xml_attribute first;
        for (pugi::xml_attribute attribute : node.attributes()) {
            if (IsShapeGeometryAttribute(element.type, attribute.name())) {
                first = attribute;
                break;
            }
        }
        pugi::xml_attribute data = node.attribute("d");  // written already: once only
        if (!data)
            data = first ? node.insert_attribute_before("d", first) : node.append_attribute("d");
        data.set_value(d.c_str());
        for (pugi::xml_attribute attribute = node.first_attribute(); attribute;) {
            const pugi::xml_attribute next = attribute.next_attribute();
            if (IsShapeGeometryAttribute(element.type, attribute.name())) {
                node.remove_attribute(attribute);
            }
            attribute = next;
        }
        const std::string_view name = node.name();
        node.set_name(name.substr(0, 4) == "svg:" ? "svg:path" : "path");
    }
    if (node.attribute("sodipodi:type")) {
        for (const char* name : kShapeParameters) node.remove_attribute(name);
    }
    // An editor's node list no longer matches where the run added nodes.
    if (nodes != element.nodes) node.remove_attribute("sodipodi:nodetypes");
}

struct StringWriter final : pugi::xml_writer {
    std::string out;
    void write(const void* data, std::size_t size) override {
        out.append(static_cast<const char*>(data), size);
    }
};

}  // namespace

std::string SetStyleProperty(std::string_view style, std::string_view name,
                             std::string_view value) {
    const auto trimmed = [](std::string_view text) {
        while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
        while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
        return text;
    };
    const std::string declaration = std::string(name) + ":" + std::string(value);
    std::string out;
    bool replaced = false;
    std::size_t at = 0;
    while (at <= style.size()) {
        std::size_t end = style.find(';', at);
        if (end == std::string_view::npos) end = style.size();
        const std::string_view item = style.substr(at, end - at);
        const std::size_t colon = item.find(':');
        const bool match =
            colon != std::string_view::npos && trimmed(item.substr(0, colon)) == name;
        if (match) {
            // Every declaration of it goes; the new one stands where the first was.
            if (!replaced) {
                out += item.substr(0, item.find_first_not_of(" \t\r\n"));
                out += declaration;
                out += ';';
                replaced = true;
            }
        } else if (!trimmed(item).empty()) {
            out += item;
            out += ';';
        }
        at = end + 1;
    }
    if (!replaced) out += declaration + ";";
    out.pop_back();  // no ';' after the last declaration
    return out;
}

namespace {

// True when the element's paths hold exactly the anchors it gives when read
// again: the check behind a path whose hash says it may be unmoved.
bool SameAsRead(const SvgDocumentFile& file, const SvgPathElement& element) {
    const PathGeometry geometry = GeometryAsRead(file, element);
    if (geometry.subpaths.size() != element.artCount) return false;
    const Affine& toRoot = file.transforms[element.transform];
    const auto same = [&](const RealPoint& a, const Point& b) {
        const RealPoint p = HostPoint(b * toRoot);
        return a.h == p.h && a.v == p.v;
    };
    for (std::size_t i = 0; i < geometry.subpaths.size(); ++i) {
        const std::vector<Node>& nodes = geometry.subpaths[i].nodes;
        const std::vector<PathSegment>& segments = file.document.art[element.firstArt + i].segments;
        if (nodes.size() != segments.size()) return false;
        for (std::size_t s = 0; s < nodes.size(); ++s) {
            if (!same(segments[s].p, nodes[s].p) || !same(segments[s].in, nodes[s].in) ||
                !same(segments[s].out, nodes[s].out)) {
                return false;
            }
        }
    }
    return true;
}

using RuleValues = std::vector<std::pair<std::string_view, CascadedValue>>;

// Where a shape became a path, rules may stop or start matching (type and
// attribute selectors, combinators, :nth-of-type): every element whose values
// from the style sheet changed gets its former values in its style attribute,
// important, so that it renders as before.
void KeepRuleValues(const SvgDocumentFile& file,
                    const std::vector<std::pair<pugi::xml_node, RuleValues>>& before) {
    for (const auto& [node, was] : before) {
        const RuleValues now = file.sheet->AllValues(node);
        if (now.size() == was.size() &&
            std::equal(now.begin(), now.end(), was.begin(), [](const auto& a, const auto& b) {
                return a.first == b.first && a.second.text == b.second.text &&
                       a.second.important == b.second.important;
            })) {
            continue;
        }
        const auto find = [](const RuleValues& values, std::string_view name) {
            const auto it = std::lower_bound(values.begin(), values.end(), name,
                                             [](const auto& v, std::string_view n) { return v.first < n; });
            return it != values.end() && it->first == name ? it->second : CascadedValue{};
        };
        std::vector<std::string_view> names;
        for (const auto& value : was) names.push_back(value.first);
        for (const auto& value : now) names.push_back(value.first);
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::vector<std::pair<std::string, std::string>> pins;
        for (const std::string_view name : names) {
            const CascadedValue old = find(was, name), fresh = find(now, name);
            if (old.text == fresh.text && old.important == fresh.important) continue;
            const CascadedValue value = CascadeWithSheetValue(node, name, old);
            pins.emplace_back(name, std::string(value.text.empty() ? UndeclaredValue(name) : value.text));
        }
        pugi::xml_node element = node;
        pugi::xml_attribute style = element.attribute("style");
        if (!style) style = element.append_attribute("style");
        std::string text = style.value();
        for (const auto& [name, value] : pins) text = SetStyleProperty(text, name, value + " !important");
        style.set_value(text.c_str());
    }
}

// Puts the run's changes into the tree: new path data for every element whose
// paths moved, the new fill into the style of every one recoloured.
void ApplyChanges(const SvgDocumentFile& file) {
    if (!file.xml) throw std::logic_error("an SVG written with its markup set aside");
    struct Change {
        const SvgPathElement* element;
        bool moved;
        const PathStyle* recoloured;
    };
    std::vector<Change> changes;
    bool shapeMoves = false;
    for (const SvgPathElement& element : file.elements) {
        bool moved = false;
        const PathStyle* recoloured = nullptr;
        for (std::size_t a = element.firstArt; a < element.firstArt + element.artCount; ++a) {
            const document::Art& now = file.document.art[a];
            moved = moved || !file.asRead.MaybeUnmoved(a, now);
            if (file.asRead.Recoloured(a, now.style)) recoloured = &now.style;  // the last one wins
        }
        if (!moved) moved = !SameAsRead(file, element);
        if (moved && element.type != "path") shapeMoves = true;
        if (moved || recoloured != nullptr) changes.push_back({&element, moved, recoloured});
    }
    std::vector<std::pair<pugi::xml_node, RuleValues>> before;
    if (shapeMoves && file.sheet && !file.sheet->Empty()) {
        EachElement(*file.xml, [&](const pugi::xml_node& node) {
            before.emplace_back(node, file.sheet->AllValues(node));
        });
    }
    for (const Change& change : changes) {
        if (change.moved) WriteGeometry(file, *change.element);
        if (change.recoloured != nullptr) {
            pugi::xml_node node = change.element->node;
            pugi::xml_attribute style = node.attribute("style");
            if (!style) style = node.append_attribute("style");
            // Against an !important fill only an !important one wins.
            const std::string gray = SvgFill(*change.recoloured) +
                                     (change.element->fillImportant ? " !important" : "");
            style.set_value(SetStyleProperty(style.value(), "fill", gray).c_str());
        }
    }
    if (!before.empty()) KeepRuleValues(file, before);
    // Markers show on paths, lines and polygons, never on rects, circles and
    // ellipses: those written as paths get none, whatever the rules say.
    if (!file.hasMarkers) return;
    for (const Change& change : changes) {
        const std::string_view type = change.element->type;
        if (!change.moved || !(type == "rect" || type == "circle" || type == "ellipse")) continue;
        pugi::xml_node node = change.element->node;
        pugi::xml_attribute style = node.attribute("style");
        if (!style) style = node.append_attribute("style");
        std::string text = style.value();
        for (const char* marker : {"marker", "marker-start", "marker-mid", "marker-end"})
            text = SetStyleProperty(text, marker, "none !important");
        style.set_value(text.c_str());
    }
}

void Print(const SvgDocumentFile& file, pugi::xml_writer& writer) {
    // The parser keeps no text outside the root element: the declaration,
    // comments and the root go on lines of their own, as editors write them.
    for (pugi::xml_node node = file.xml->first_child(); node; node = node.next_sibling()) {
        node.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
        writer.write("\n", 1);
    }
}

}  // namespace

std::string WriteDocumentSvg(const SvgDocumentFile& file) {
    ApplyChanges(file);
    StringWriter writer;
    writer.out.reserve(file.sourceBytes + file.sourceBytes / 8);
    Print(file, writer);
    return std::move(writer.out);
}

void WriteDocumentSvg(const SvgDocumentFile& file, std::ostream& stream) {
    ApplyChanges(file);
    pugi::xml_writer_stream writer(stream);
    Print(file, writer);
}

}  // namespace formats
