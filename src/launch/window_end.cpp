#include "launch/error_report.h"
#include "launch/launch_end.h"

int endInWindow(const LaunchOutcome& outcome)
{
    if (outcome.result != LaunchSucceeded)
        showLaunchError(outcome.result, outcome.vmMajor, outcome.vmMinor, outcome.requiredMajor, outcome.requiredMinor,
                        outcome.detail);
    return 0;
}
