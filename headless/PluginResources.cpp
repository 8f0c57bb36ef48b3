/*
 * Finds a plug-in's resources and checks its declaration. They can come from a compiled .res file,
 * from bytes, or for a module path, from the module itself on Windows or from a .res file beside
 * it elsewhere. Each read failure, and each declaration that fails the check, becomes a
 * PluginRefused whose message says what to do. A caller therefore handles one kind of error for
 * any plug-in it cannot load.
 */
#include "headless/PluginResources.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "winres/ModuleResources.h"
#include "winres/ResFile.h"

namespace headless {

std::shared_ptr<const winres::ResourceSource> ResourcesFromFile(const std::string& path) {
    try {
        // Any std::exception from reading or parsing becomes PluginRefused, with its text kept.
        return std::make_shared<winres::ResourceSet>(winres::LoadResFile(path));
    } catch (const std::exception& error) {
        throw PluginRefused(std::string("cannot read the plug-in's resources: ") + error.what());
    }
}

std::shared_ptr<const winres::ResourceSource> ResourcesFromBytes(std::span<const uint8_t> bytes,
                                                         const std::string& origin) {
    try {
        // origin names the bytes in the parser's errors.
        return std::make_shared<winres::ResourceSet>(origin, winres::ParseResFile(bytes, origin));
    } catch (const std::exception& error) {
        throw PluginRefused(std::string("cannot read the plug-in's resources: ") + error.what());
    }
}

std::string ResourceFileBeside(const std::string& modulePath) {
    std::filesystem::path beside(modulePath);
    // For example "dir/filter.dll" becomes "dir/filter.res"; a path without an extension has
    // ".res" appended.
    beside.replace_extension(".res");
    return beside.string();
}

std::shared_ptr<const winres::ResourceSource> ResourcesForModule(const std::string& modulePath) {
    std::error_code missing;
    // The error_code overload makes an unreadable path count as missing instead of throwing
    // filesystem_error.
    if (!std::filesystem::is_regular_file(modulePath, missing)) {
        throw PluginRefused("cannot load the plug-in module '" + modulePath +
                            "': no such file (check the path)");
    }
#if defined(_WIN32)
    // A Windows module carries its resources: read them as the host does,
    // from the file mapped as data, before any of its code is loaded.
    try {
        return winres::ModuleResources::OpenDataFile(modulePath);
    } catch (const std::exception& error) {
        throw PluginRefused(modulePath + ": cannot read the plug-in's resources: " + error.what() +
                            " (a plug-in module carries its PiPL resource 16000; link the "
                            "compiled resource script into it)");
    }
#else
    // Without its own resources a module could only run on somebody else's
    // declaration: refuse it.
    const std::string beside = ResourceFileBeside(modulePath);
    std::error_code error;
    if (!std::filesystem::is_regular_file(beside, error)) {
        throw PluginRefused(modulePath + ": no plug-in declaration (PiPL resource 16000) found: " +
                            beside + " does not exist (compile the module's resource script " +
                            "into a .res file of the module's name, beside it)");
    }
    return ResourcesFromFile(beside);
#endif
}

winres::Declaration CheckPluginDeclaration(const winres::ResourceSource& resources) {
    // A failed check refuses the plug-in; a passing one returns a copy of its declaration.
    const winres::DeclarationCheck check = winres::CheckModuleDeclaration(resources);
    if (!check.ok()) {
        throw PluginRefused("the host refuses the plug-in: " + check.error +
                            " (a plug-in declares kind 'SPEA', interface version 2, entry point "
                            "PluginMain and its name in PiPL 16000)");
    }
    return *check.declaration;
}

}  // namespace headless
