/*
 * Checks that a decoded PiPL resource declares the expected plug-in: marker 1, version 0, then the
 * kind, interface version, entry point and name properties under kPiplVendor, in that order.
 * FindProblem stops at the first failure and returns its message, filling Declaration as far as it
 * got; CheckDeclaration prefixes the message with the location and drops the facts on failure.
 * CheckModuleDeclaration fetches PiPL resource kPiplId from a source and decodes it, turning a
 * missing resource or a ResourceError into a failed check rather than an exception.
 */
#include "winres/Declaration.h"

#include "winres/ResourceError.h"

namespace winres {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Missing(uint32_t key) {
    return "no '" + FourCCText(key) + "' property (vendor '" + FourCCText(kPiplVendor) + "')";
}

// Integer() accepts exactly four bytes, hence the expected 4.
std::string NotInteger(const PiplProperty& property) {
    return "'" + FourCCText(property.key) + "' property is " +
           std::to_string(property.data.size()) + " bytes long, expected 4";
}

// Text() needs a terminating zero byte somewhere in the data.
std::string NotText(const PiplProperty& property) {
    return "'" + FourCCText(property.key) + "' property has no zero byte after its text";
}

// Empty when the declaration is sound; facts are filled as far as checked.
std::string FindProblem(const Pipl& pipl, Declaration& facts) {
    if (pipl.marker != 1)
        return "resource marker is " + std::to_string(pipl.marker) + ", expected 1";
    if (pipl.version != 0) return "version is " + std::to_string(pipl.version) + ", expected 0";

    const PiplProperty* kind = pipl.Find(kPiplVendor, kKindKey);
    if (kind == nullptr) return Missing(kKindKey);
    if (!kind->Integer()) return NotInteger(*kind);
    // Recorded before the comparison so the message below can quote the kind found.
    facts.kind = FourCCText(*kind->Integer());
    if (*kind->Integer() != kExpectedKind) {
        return "kind is " + Quoted(facts.kind) + ", expected " + Quoted(FourCCText(kExpectedKind));
    }

    const PiplProperty* version = pipl.Find(kPiplVendor, kInterfaceVersionKey);
    if (version == nullptr) return Missing(kInterfaceVersionKey);
    if (!version->Integer()) return NotInteger(*version);
    // Cast to signed, so a stored 0xFFFFFFFF reads and is reported as -1.
    facts.interfaceVersion = static_cast<int32_t>(*version->Integer());
    if (facts.interfaceVersion != kExpectedInterfaceVersion) {
        return "interface version is " + std::to_string(facts.interfaceVersion) + ", expected " +
               std::to_string(kExpectedInterfaceVersion);
    }

    const PiplProperty* entry = pipl.Find(kPiplVendor, kEntryPointKey);
    if (entry == nullptr) return Missing(kEntryPointKey);
    if (!entry->Text()) return NotText(*entry);
    facts.entryPoint = *entry->Text();
    if (facts.entryPoint != kExpectedEntryPoint) {
        return "entry point is " + Quoted(facts.entryPoint) + ", expected " +
               Quoted(kExpectedEntryPoint);
    }

    const PiplProperty* name = pipl.Find(kPiplVendor, kPluginNameKey);
    if (name == nullptr) return Missing(kPluginNameKey);
    if (!name->Text()) return NotText(*name);
    facts.name = *name->Text();
    // An empty string is a valid Text() (zero byte first) but is refused as a name.
    if (facts.name.empty()) return "plug-in name is empty";
    return {};
}

}  // namespace

DeclarationCheck CheckDeclaration(const Pipl& pipl, const std::string& where) {
    Declaration facts;
    const std::string problem = FindProblem(pipl, facts);
    // On failure the partly filled facts are discarded; on success the message is empty.
    if (!problem.empty()) return {std::nullopt, where + ": " + problem};
    return {facts, {}};
}

DeclarationCheck CheckModuleDeclaration(const ResourceSource& source) {
    const ResourceId type(kPiplType);
    const std::string where = source.Origin() + ": " + DescribeResource(type, kPiplId);
    // nullopt as the language lets the source pick any language.
    const auto bytes = source.Find(type, kPiplId, std::nullopt);
    if (!bytes) {
        return {std::nullopt, source.Origin() + ": no PiPL resource " + std::to_string(kPiplId) +
                                  ", so the module does not declare itself a plug-in"};
    }
    try {
        return CheckDeclaration(DecodePipl(*bytes, where), where);
    } catch (const ResourceError& error) {
        // The ResourceError text is passed through without the where prefix added here.
        return {std::nullopt, error.what()};
    }
}

}  // namespace winres
