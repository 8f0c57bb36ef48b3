/*
 * Decides whether a document is JSON or SVG and wraps the document read so the rest of the tool
 * can treat both formats alike. FormatOf trusts a .svg or .json extension first, then the format
 * text, then the caller's fallback; SniffFormat judges from content alone. LoadedDocument::Read
 * fills either the JSON DocumentFile member or the svg_ pointer, and each later accessor and
 * writer branches on whether svg_ is set. SVG support is chosen at compile time: without
 * PELVARO_SVG_DOCUMENTS, SVG input throws and svg_ stays null.
 */
#include "formats/Documents.h"

#include <cctype>
#include <filesystem>

#include "document/InputError.h"
#include "formats/SvgPicture.h"

#if defined(PELVARO_SVG_DOCUMENTS)
#include "formats/svg/SvgDocument.h"
#else
namespace formats {
// Empty type so that std::unique_ptr<SvgDocumentFile> has a complete type and LoadedDocument
// compiles; in these builds svg_ is never set.
struct SvgDocumentFile {};
}  // namespace formats
#endif

namespace formats {

using document::InputError;

namespace {

// Lowers only the characters of path before comparing, so tail must be lowercase: "Map.SVG"
// matches ".svg".
bool EndsWith(const std::string& path, std::string_view tail) {
    if (path.size() < tail.size()) return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const char c = path[path.size() - tail.size() + i];
        if (std::tolower(static_cast<unsigned char>(c)) != tail[i]) return false;
    }
    return true;
}

// Has static lifetime so warnings() can return a reference to it for JSON documents.
const std::vector<std::string> kNoWarnings;

}  // namespace

DocumentFormat FormatOf(const std::string& path, const std::optional<std::string>& format,
                        DocumentFormat fallback) {
    if (EndsWith(path, ".svg")) return DocumentFormat::kSvg;
    if (EndsWith(path, ".json")) return DocumentFormat::kJson;
    // Any format text other than "svg" means JSON, e.g. "xml" gives kJson.
    if (format) return *format == "svg" ? DocumentFormat::kSvg : DocumentFormat::kJson;
    return fallback;
}

DocumentFormat SniffFormat(std::string_view content) {
    for (const char c : content) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        return c == '<' ? DocumentFormat::kSvg : DocumentFormat::kJson;
    }
    // Empty or all-whitespace content counts as JSON.
    return DocumentFormat::kJson;
}

bool SvgDocumentsAvailable() {
#if defined(PELVARO_SVG_DOCUMENTS)
    return true;
#else
    return false;
#endif
}

// Defaulted here, where SvgDocumentFile is complete, so the unique_ptr can destroy it.
LoadedDocument::LoadedDocument(LoadedDocument&&) noexcept = default;
LoadedDocument::~LoadedDocument() = default;

LoadedDocument LoadedDocument::Read(std::string_view text, const std::string& fileName,
                                    DocumentFormat format, const std::vector<std::string>& ids) {
    LoadedDocument loaded;
    loaded.format_ = format;
    loaded.fileName_ = fileName;
    if (format == DocumentFormat::kJson) {
        if (!ids.empty()) {
            throw InputError("--id selects elements of an SVG document; in the JSON document '" +
                             fileName + "' each path says whether it is \"selected\"");
        }
        loaded.json_ = ReadDocumentJson(text, fileName);
        return loaded;
    }
#if defined(PELVARO_SVG_DOCUMENTS)
    SvgReadOptions options;
    options.ids = ids;
    // Linked style sheets sit beside the file; standard input has no folder.
    if (fileName != "-" && std::filesystem::is_regular_file(fileName)) {
        options.folder = std::filesystem::path(fileName).parent_path().string();
        // A bare name such as "a.svg" has an empty parent path, so the current folder is used
        // instead.
        if (options.folder.empty()) options.folder = ".";
    }
    loaded.svg_ = std::make_unique<SvgDocumentFile>(ReadDocumentSvg(text, fileName, options));
    return loaded;
#else
    throw InputError(
        "cannot read '" + fileName +
        "': this build of pelvaro reads JSON documents only; the native build reads SVG");
#endif
}

document::Document& LoadedDocument::document() {
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_) return svg_->document;
#endif
    return json_.document;
}

const std::vector<std::string>& LoadedDocument::warnings() const {
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_) return svg_->warnings;
#endif
    return kNoWarnings;
}

void LoadedDocument::SetMarkupAside() {
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_) formats::SetMarkupAside(*svg_);
#endif
}

bool LoadedDocument::markupSetAside() const {
#if defined(PELVARO_SVG_DOCUMENTS)
    // Markup counts as set aside when the SVG file's xml member is empty.
    return svg_ && !svg_->xml;
#else
    return false;
#endif
}

void LoadedDocument::RestoreMarkup(std::string text) {
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_) formats::RestoreMarkup(*svg_, std::move(text), fileName_);
#else
    (void)text;
#endif
}

std::string LoadedDocument::Write(DocumentFormat format) const {
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_) {
        return format == DocumentFormat::kSvg ? WriteDocumentSvg(*svg_)
                                              : WriteDocumentJson(svg_->document);
    }
#endif
    return format == DocumentFormat::kSvg ? WriteSvg(json_.document) : WriteDocumentJson(json_);
}

void LoadedDocument::Write(DocumentFormat format, std::ostream& stream) const {
    // JSON into JSON and SVG into SVG go out in pieces; the cross-format cases build the whole
    // text through Write(format) first.
    if (!svg_ && format == DocumentFormat::kJson) {
        WriteDocumentJson(json_, stream);
        return;
    }
#if defined(PELVARO_SVG_DOCUMENTS)
    if (svg_ && format == DocumentFormat::kSvg) {
        WriteDocumentSvg(*svg_, stream);
        return;
    }
#endif
    const std::string text = Write(format);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace formats
