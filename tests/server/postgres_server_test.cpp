#include "server/server_fixture.h"

INSTANTIATE_TEST_SUITE_P(Postgres, ServerTest, ::testing::Values(Backend::Postgres));
