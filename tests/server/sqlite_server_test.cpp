/*
 * Runs the parameterized tests of ServerTest on the Sqlite backend.
 */
#include "server/server_fixture.h"

INSTANTIATE_TEST_SUITE_P(Sqlite, ServerTest, ::testing::Values(Backend::Sqlite));
