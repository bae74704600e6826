#include "common/ScriptCommandLine.h"

#include <cstdio>
#include <vector>

#include "common/SettingsStore.h"

namespace ScriptCommandLine {

std::optional<int> run(int argc, char **argv, const LanguageSetting &language,
                       const std::function<ScriptOptions::Texts(const std::string &)> &texts) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  bool any = false;
  for (const std::string &a : args)
    any = any || ScriptOptions::isScriptOption(a);
  if (!any)
    return std::nullopt;

  const SettingsStore store(language.application);
  const QString code = store.value(language.section, language.key).trimmed().toLower();
  const ScriptOptions::Outcome outcome = ScriptOptions::handle(args, texts(code.toStdString()));
  std::fputs(outcome.out.c_str(), stdout);
  std::fputs(outcome.err.c_str(), stderr);
  return outcome.exitCode;
}

} // namespace ScriptCommandLine
