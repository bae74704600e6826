#pragma once

#include "catalogue/clsWebPageOptions.h"

// Dictionary records in the shape of the catalogue's representative
// dictionaries, with test hosts in place of the sites' own.
namespace testrecords {

inline const char *kHost = "dict.test";

clsWebPageOptions ESEN4();
clsWebPageOptions ESEN2();
clsWebPageOptions ESES6();
clsWebPageOptions ESES1();
clsWebPageOptions DEDE1();
clsWebPageOptions ENEN2();
clsWebPageOptions ITIT1();

} // namespace testrecords
