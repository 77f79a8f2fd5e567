// Tests of the run's HTTP client against a real server on 127.0.0.1.
#include <gtest/gtest.h>
