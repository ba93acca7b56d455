#pragma once

// System.exit(status) as the scenario's kind of VM ends the process (see stub_jvm.h).
[[noreturn]] void systemExit(int status);
