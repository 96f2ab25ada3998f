#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

#include "engine/core/log.h"

namespace store_test {

using test_support::LogCapture;

using test_support::TempDir;

}  // namespace store_test
