/*
 * Turns the exception being handled into a Failure: its message, and a flag that is true for input
 * errors and plug-in refusals but false for job, memory and internal errors.
 */
#include "engine/Failure.h"

#include <exception>
#include <new>

#include "document/InputError.h"
#include "engine/JobError.h"
#include "headless/PluginResources.h"

namespace engine {

Failure CurrentFailure() {
    try {
        // Rethrows the exception in flight, so this must be called from inside a catch handler.
        throw;
    } catch (const document::InputError& error) {
        return {error.what(), true};
    } catch (const headless::PluginRefused& error) {
        return {error.what(), true};
    } catch (const JobError& error) {
        return {error.what(), false};
    } catch (const std::bad_alloc&) {
        return {"out of memory", false};
    } catch (const std::exception& error) {
        return {std::string("internal error: ") + error.what(), false};
    } catch (...) {
        return {"internal error: an unknown exception", false};
    }
}

}  // namespace engine
