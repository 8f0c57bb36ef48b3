/*
 * Keeps a log of host calls as compact entries whose detail text is held by id in details_. On
 * request it expands them into HostCall values, plain names, or text lines. Calls caches its
 * expansion in made_ and rebuilds it only when version_ differs from the version it was built at;
 * Clear bumps version_.
 */
#include "headless/CallLog.h"

#include "headless/HostErrors.h"

namespace headless::detail {

// The returned reference is to made_ itself, so a later rebuild changes what earlier callers see.
const std::vector<HostCall>& CallLog::Calls() const {
    if (madeVersion_ != version_) {
        made_.clear();
        made_.reserve(entries_.size());
        for (const Entry& entry : entries_) {
            made_.push_back(HostCall{
                entry.op,
                entry.detail == kNoText ? std::string() : std::string(details_.Text(entry.detail)),
                entry.fallible, entry.result, entry.injected});
        }
        madeVersion_ = version_;
    }
    return made_;
}

std::vector<std::string> CallLog::Names() const {
    std::vector<std::string> names;
    names.reserve(entries_.size());
    for (const Entry& entry : entries_) names.emplace_back(entry.op);
    return names;
}

void CallLog::Write(std::ostream& out) const {
    for (const Entry& entry : entries_) {
        out << entry.op;
        // kNoText marks an entry with no detail; such an entry prints only its op name.
        if (entry.detail != kNoText) out << ' ' << details_.Text(entry.detail);
        // Only fallible calls carry a result worth printing, with injected failures marked.
        if (entry.fallible) {
            out << " -> " << HostErrText(entry.result);
            if (entry.injected) out << " (injected)";
        }
        out << '\n';
    }
}

void CallLog::Clear() {
    entries_.clear();
    ++version_;
}

}  // namespace headless::detail
