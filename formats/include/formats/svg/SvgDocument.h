// SVG documents, read into the host's document and written back.
//
// Every path and basic shape that the canvas shows becomes one path of the
// host per subpath (a compound <path> gives several), with its anchors in the
// document's root user space and "has a fill" from the style cascade. The
// side table maps each path of the host back to its element, so that the
// writer changes only the geometry and fill of what the run changed and keeps
// everything else: elements, attributes, namespaces, comments, text, order.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "formats/svg/Css.h"
#include "formats/svg/Geometry.h"
#include "formats/svg/PathsAsRead.h"
#include "formats/svg/Shapes.h"
#include "document/Document.h"

namespace formats {

struct SvgReadOptions {
    // The ids of the selected elements (a group's id selects every path in
    // it). Empty: every path a person could select in an editor.
    std::vector<std::string> ids;
    // The folder the style sheets a document links (<?xml-stylesheet?>,
    // @import) are read from, by relative URLs that stay inside it; empty:
    // none is read.
    std::string folder;
};

// An element that became paths of the host: its subpaths are the paths
// firstArt to firstArt + artCount - 1, in order.
// One of these per element of a big drawing: kept small.
struct SvgPathElement {
    pugi::xml_node node;    // null while the markup is set aside
    uint32_t order = 0;     // its place among all elements, while set aside
    std::string_view type;  // local name as a literal (path, rect, ...): a moved shape is renamed
    std::size_t firstArt = 0;
    uint32_t artCount = 0;
    uint32_t transform = 0;      // index in SvgDocumentFile::transforms
    float fontSize = 16.0f;      // what its em lengths are relative to
    uint32_t nodes = 0;          // anchors of all its paths as read
    bool fillImportant = false;  // its fill comes from an !important declaration
    bool plain = false;          // its nodes alone tell how to write it (IsPlain)
};

struct SvgDocumentFile {
    std::unique_ptr<std::string> markup;  // the text xml was parsed in place from, if it was
    std::unique_ptr<pugi::xml_document> xml;
    document::Document document;  // what the host runs on
    svg::PathsAsRead asRead;      // its paths as read, to tell what changed
    std::vector<SvgPathElement> elements;
    // Each distinct transform from an element's coordinates to the root user
    // space, once for all the elements in a row that share it.
    std::vector<svg::Affine> transforms;
    // One line per kind of fault or element left alone, naming the file and
    // the first place, with a count when there are more.
    std::vector<std::string> warnings;
    // The rules of the <style> elements: a shape written as a <path> keeps
    // the style they gave it.
    std::unique_ptr<svg::StyleSheet> sheet;
    svg::LengthBasis basis;   // the root viewport and font size
    bool hasMarkers = false;  // a <marker> somewhere: a circle written as a path must not show it
    std::size_t sourceBytes = 0;  // the size of the text read, to size the output
    std::size_t sourceHash = 0;   // its hash, to know it again
};

// A point of the root user space as the host holds it.
inline RealPoint HostPoint(const svg::Point& p) {
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// Parses an SVG document; throws InputError naming fileName, the line and
// column and what to do, for malformed XML, a bad path, transform or length.
SvgDocumentFile ReadDocumentSvg(std::string_view text, const std::string& fileName,
                                const SvgReadOptions& options = {});

// A big drawing's markup takes more memory than its paths: the run frees it
// while the filter runs and parses the same text again to write it back.
// RestoreMarkup throws InputError naming fileName when text is not the text
// read. Both do nothing when the markup is in place.
void SetMarkupAside(SvgDocumentFile& file);
void RestoreMarkup(SvgDocumentFile& file, std::string text, const std::string& fileName);

// The document with the run's changes: every element whose paths moved gets
// a new d (a shape becomes a <path> with its other attributes), and every
// element whose fill changed gets the new colour in its style attribute.
// The tree takes the changes (so a second write gives the same text); the
// stream form writes the text as it is made, without holding it whole.
std::string WriteDocumentSvg(const SvgDocumentFile& file);
void WriteDocumentSvg(const SvgDocumentFile& file, std::ostream& stream);

// style with the property name set to value: the declaration replaced where
// it is, or added at the end.
std::string SetStyleProperty(std::string_view style, std::string_view name, std::string_view value);

}  // namespace formats
