#pragma once

#include <string>

struct clsWebPageOptions;

// Where the session asks the dictionaries of the dictd format: those on this
// machine and those on a DICT server. The answer comes back to the session's
// OnDictAnswer, OnConnectionError or OnUnavailable, never before Start
// returns.
class DictdSource {
public:
  virtual ~DictdSource() = default;
  // Starts looking the word (UTF-8) up in the record's dictionary.
  virtual void Start(const clsWebPageOptions &record, const std::string &wordUtf8) = 0;
  // Abandons the running lookup without any answer.
  virtual void Cancel() = 0;
  // Whether a local record's files are on this machine (false for others).
  virtual bool IsInstalled(const clsWebPageOptions &record) const = 0;
  // The address a local dictionary's files name as its home page, if any.
  virtual std::string HomePage(const clsWebPageOptions &record) = 0;
};
