#pragma once

#include <QString>
#include <QStringList>

// "vocalink --fetch URL [--then URL2] [--post BODY] [--cookie C] [--referer R]":
// one request through the lookup tool's own HTTP client, configured as the
// program is (vocalink.ini, the environment's proxy). The delivered page goes
// to standard output as received (exit 0; an error page of status 4xx or 5xx
// is printed too but exits with kErrorPageStatus), a failure to standard error
// (exit 1), a malformed command line gives exit 2.
namespace FetchCommand {

constexpr int kErrorPageStatus = 3;

int run(const QStringList &arguments, const QString &language);

} // namespace FetchCommand
