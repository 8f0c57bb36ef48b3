/*
 * Looks up resources in a set by scanning the entries in stored order, so the first entry that
 * matches type, name and language wins. Find returns that entry's bytes, or nullopt when nothing
 * matches.
 */
#include "winres/ResourceSource.h"

namespace winres {

std::optional<std::vector<uint8_t>> ResourceSet::Find(const ResourceId& type,
                                                      const ResourceId& name,
                                                      std::optional<uint16_t> language) const {
    const ResourceEntry* entry = FindEntry(type, name, language);
    if (entry == nullptr) return std::nullopt;
    return entry->bytes;
}

const ResourceEntry* ResourceSet::FindEntry(const ResourceId& type, const ResourceId& name,
                                            std::optional<uint16_t> language) const {
    for (const ResourceEntry& entry : entries_) {
        // With no language given, any language matches, so the first stored language for that type
        // and name is returned.
        if (entry.type == type && entry.name == name &&
            (!language || entry.language == *language)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace winres
