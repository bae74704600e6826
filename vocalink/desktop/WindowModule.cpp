#include "desktop/WindowModule.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace VocalinkWindowModule {

namespace {

// Where the module may be, first match wins: beside the program, as the build leaves it, then
// the installed library folder relative to the installed program's folder, so that an
// installed tree can be moved (a prefix of the user's own).
std::vector<std::filesystem::path> candidates() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error)
    return {};
  const std::filesystem::path folder = program.parent_path();
  return {folder / VOCALINK_WINDOW_MODULE_NAME,
          (folder / VOCALINK_WINDOW_MODULE_DIR_FROM_BINDIR / VOCALINK_WINDOW_MODULE_NAME)
              .lexically_normal()};
}

} // namespace

int Run(int argc, char **argv) {
  std::string failure = "it was found neither beside the program nor in " +
                        std::string(VOCALINK_WINDOW_MODULE_DIR_FROM_BINDIR) + " from it";
  for (const std::filesystem::path &path : candidates()) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
      continue;
    // Kept loaded until the process ends: the windows' code runs to the end of main.
    void *module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!module) {
      const char *reason = ::dlerror();
      failure = reason ? reason : path.string();
      break;
    }
    using EntryPoint = int (*)(int, char **);
    if (auto entry = reinterpret_cast<EntryPoint>(::dlsym(module, EntryPointName)))
      return entry(argc, argv);
    failure = path.string() + " has no entry point " + EntryPointName;
    break;
  }
  std::fprintf(stderr, "vocalink: cannot load the windows' module %s: %s\n",
               VOCALINK_WINDOW_MODULE_NAME, failure.c_str());
  return 1;
}

} // namespace VocalinkWindowModule
