/*
 * Writes a mosaic as an SVG drawing in the form an editor would save it: one layer group with one
 * path element per non-empty path art, holding fill, a thin black stroke, absolute path data and a
 * running id.
 */
#include "bench/GridMosaicSvg.h"

#include "formats/FloatText.h"
#include "formats/SvgPicture.h"

namespace bench {

namespace {

void AppendNumber(float value, std::string& out) {
    char text[formats::kFloatTextSize];
    out.append(text, formats::FloatChars(value, text));
}

// Absolute path data of a closed path of corner anchors: H or V where an edge
// runs along an axis, L elsewhere.
void AppendPathData(const document::Art& art, std::string& out) {
    const auto& segments = art.segments;
    // The first segment must exist. GridMosaicSvg skips empty art before calling this.
    out += "M ";
    AppendNumber(segments[0].p.h, out);
    out += ',';
    AppendNumber(segments[0].p.v, out);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const RealPoint& from = segments[i - 1].p;
        const RealPoint& to = segments[i].p;
        // A tile from GridMosaic comes out as "M left,top H right V bottom H left". The edge back
        // to the start is left to Z rather than written.
        if (to.v == from.v) {
            out += " H ";
            AppendNumber(to.h, out);
        } else if (to.h == from.h) {
            out += " V ";
            AppendNumber(to.v, out);
        } else {
            out += " L ";
            AppendNumber(to.h, out);
            out += ',';
            AppendNumber(to.v, out);
        }
    }
    if (art.closed) out += " Z";
}

}  // namespace

std::string GridMosaicSvg(const document::Document& mosaic) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<!-- a generated mosaic: square tiles sharing corners -->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\"\n"
        "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
        "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
        "   version=\"1.1\" id=\"svg1\">\n"
        "  <sodipodi:namedview id=\"namedview1\" inkscape:document-units=\"pt\"/>\n"
        "  <g inkscape:groupmode=\"layer\" inkscape:label=\"Tiles\" id=\"layer1\">\n";
    // Reserves about 140 bytes per art on top of the header and the closing tags, so the string
    // rarely reallocates while it grows.
    out.reserve(mosaic.art.size() * 140 + out.size() + 16);
    std::size_t id = 0;
    for (const document::Art& art : mosaic.art) {
        if (art.type != kPathArt || art.segments.empty()) continue;
        out += "    <path style=\"fill:";
        out += formats::SvgFill(art.style);
        out += ";stroke:#000000;stroke-width:0.1\" d=\"";
        AppendPathData(art, out);
        out += "\" id=\"tile";
        // Ids count only the paths written (tile1, tile2, …), so skipped art leaves no gaps.
        out += std::to_string(++id);
        out += "\"/>\n";
    }
    out += "  </g>\n</svg>\n";
    return out;
}

}  // namespace bench
