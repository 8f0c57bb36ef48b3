/*
 * Converts resource identifiers from UTF-8 into stored UTF-16 names, compares them and renders
 * them for messages. Ordinals compare by value. Names compare with ASCII-only case folding.
 * DescribeResource uses that comparison to turn a type and a name into a label for error text.
 */
#include "winres/ResourceId.h"

#include "winres/Utf16.h"

namespace winres {
namespace {

// Folds only a to z, so non-ASCII letters such as é and É stay distinct.
char16_t FoldAscii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

ResourceId::ResourceId(std::string_view utf8Name) : name_(Utf16FromUtf8(std::string(utf8Name))) {}

std::string ResourceId::Text() const {
    return isOrdinal_ ? std::to_string(ordinal_) : Utf8FromUtf16(name_);
}

bool operator==(const ResourceId& a, const ResourceId& b) {
    // An ordinal never equals a name: both sides must be ordinals with the same value.
    if (a.isOrdinal_ || b.isOrdinal_)
        return a.isOrdinal_ == b.isOrdinal_ && a.ordinal_ == b.ordinal_;
    if (a.name_.size() != b.name_.size()) return false;
    for (size_t i = 0; i < a.name_.size(); ++i) {
        if (FoldAscii(a.name_[i]) != FoldAscii(b.name_[i])) return false;
    }
    return true;
}

std::string DescribeResource(const ResourceId& type, const ResourceId& name) {
    std::string kind;
    // Checked before the switch so that this comparison, with its case folding for names, decides
    // the PiPL label.
    if (type == ResourceId(kPiplType)) {
        kind = "PiPL";
    } else if (!type.IsOrdinal()) {
        kind = "type \"" + type.Text() + "\"";
    } else {
        switch (type.ordinal()) {
            case kDialogType:
                kind = "DIALOG";
                break;
            case kStringType:
                kind = "STRINGTABLE block";
                break;
            case kVersionType:
                kind = "VERSIONINFO";
                break;
            case kManifestType:
                kind = "manifest";
                break;
            default:
                kind = "type " + type.Text();
                break;
        }
    }
    // Names are quoted and ordinals are not. Name 5 of a dialog gives DIALOG 5, and name ABOUT
    // gives DIALOG "ABOUT".
    return kind + " " + (name.IsOrdinal() ? name.Text() : "\"" + name.Text() + "\"");
}

}  // namespace winres
