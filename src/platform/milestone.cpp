/*
 * Passes the mark to the run tap, if one is installed.
 */
#include "platform/milestone.h"

#include "platform/run_tap.h"

void MarkMilestone() {
  if (RunTap* tap = TheRunTap()) tap->Milestone();
}
