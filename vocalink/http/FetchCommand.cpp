/*
 * Runs one HTTP request from the command line. parse turns the arguments into a FetchArguments,
 * and run sets the interface language, builds a clsWinet from the default proxy configuration and
 * starts the request. Its signals are connected to a local event loop: the page handler writes the
 * body to standard output and picks the exit code from LastStatus. Errors and warnings go to
 * standard error through printError.
 */
#include "http/FetchCommand.h"

#include <QEventLoop>
#include <QSet>

#include <cstdio>
#include <optional>

#include "common/Cp1252Qt.h"
#include "http/ProxyConfig.h"
#include "http/clsWinet.h"
#include "settings/LangStrings.h"

namespace FetchCommand {

namespace {

struct FetchArguments {
  std::string url, then, post, cookie, referer;
};

std::optional<FetchArguments> parse(const QStringList &arguments, QString &problem) {
  FetchArguments a;
  bool haveUrl = false;
  QSet<QString> given;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &arg = arguments[i];
    // "--fetch" is skipped wherever it appears, so it may stand before or after the address.
    if (arg == QLatin1String("--fetch"))
      continue;
    std::string *target = nullptr;
    if (arg == QLatin1String("--then"))
      target = &a.then;
    else if (arg == QLatin1String("--post"))
      target = &a.post;
    else if (arg == QLatin1String("--cookie"))
      target = &a.cookie;
    else if (arg == QLatin1String("--referer"))
      target = &a.referer;
    // An option takes the next argument as its value even when that begins with "--", and each
    // option may be given only once.
    if (target) {
      if (i + 1 >= arguments.size()) {
        problem = QStringLiteral("%1 needs a value").arg(arg);
        return std::nullopt;
      }
      if (given.contains(arg)) {
        problem = QStringLiteral("%1 is given more than once").arg(arg);
        return std::nullopt;
      }
      given.insert(arg);
      *target = cp1252::fromQString(arguments[++i]);
    } else if (arg.startsWith(QLatin1String("--")) || haveUrl) {
      // Any other word starting with "--", or a second address, is refused.
      problem = QStringLiteral("unexpected argument '%1'").arg(arg);
      return std::nullopt;
    } else {
      // Arguments are stored as Windows-1252 bytes through cp1252::fromQString.
      a.url = cp1252::fromQString(arg);
      haveUrl = true;
    }
  }
  if (!haveUrl) {
    problem = QStringLiteral("an address is missing");
    return std::nullopt;
  }
  return a;
}

void printError(const QString &text) {
  // The message is converted to the local 8-bit encoding for the terminal.
  std::fprintf(stderr, "vocalink: %s\n", text.toLocal8Bit().constData());
}

} // namespace

// Exit codes: 2 for a bad command line, 1 when the request fails or no page arrives,
// kErrorPageStatus for a page with status 400 to 599, and 0 otherwise.
int run(const QStringList &arguments, const QString &language) {
  // A refused proxy setting is told in the interface language, English when none is stored.
  LangOffset =
      ResolveInterfaceLanguage(language.isEmpty() ? std::string("en") : language.toStdString())
          .offset;
  QString problem;
  const auto args = parse(arguments, problem);
  if (!args) {
    printError(problem + QStringLiteral(" (usage: vocalink --fetch URL [--then URL2] [--post BODY] "
                                        "[--cookie C] [--referer R])"));
    return 2;
  }

  clsWinet winet(ProxyConfig::loadDefault());
  QEventLoop loop;
  // Starts at 1, so a run in which no handler sets it counts as a failure.
  int exitCode = 1;
  QObject::connect(&winet, &clsWinet::DocumentReceived, &loop, [&](const std::string &page) {
    std::fwrite(page.data(), 1, page.size(), stdout);
    std::fflush(stdout);
    // An error page is printed as any page, but a script must be able to tell it from the
    // page it asked for.
    const int status = winet.LastStatus();
    exitCode = status >= 400 && status <= 599 ? kErrorPageStatus : 0;
    if (exitCode != 0)
      printError(QStringLiteral("the server answered with status %1").arg(status));
    loop.quit();
  });
  QObject::connect(&winet, &clsWinet::ConnectionError, &loop, [&](const QString &desc) {
    printError(desc);
    exitCode = 1;
    loop.quit();
  });
  // The warning of a 401 or 407 follows the delivered page.
  QObject::connect(&winet, &clsWinet::AuthorizationWarning, &loop,
                   [](const QString &message) { printError(message); });
  winet.OpenURL(args->url, args->then, false, args->cookie, args->post, args->referer);
  // The loop runs only while a request is in progress; when Busy is false the loop is not entered,
  // and exitCode holds whatever a handler already set, or 1.
  if (winet.Busy())
    loop.exec();
  return exitCode;
}

} // namespace FetchCommand
