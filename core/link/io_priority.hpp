#pragma once

namespace vorlane::link {

// Asks the scheduler to run the calling thread (the link's I/O thread) ahead of ordinary work. It sleeps almost
// always, but when a report comes it must run soon: the device keeps only 64 reports (30 with hidapi on macOS),
// and a screen capture sends one per millisecond. Best effort: on Linux the raise needs CAP_SYS_NICE or a raised
// RLIMIT_NICE, and without it the thread keeps the normal priority.
void raise_io_thread_priority();

}  // namespace vorlane::link
