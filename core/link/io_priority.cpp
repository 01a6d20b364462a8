#include "core/link/io_priority.hpp"

#if defined(__APPLE__)
#include <pthread/qos.h>
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace vorlane::link {

#if defined(__APPLE__)

void raise_io_thread_priority() { pthread_set_qos_class_self_np(QOS_CLASS_USER_INTERACTIVE, 0); }

#else

namespace {

// What desktop programs give their latency-critical threads, well short of real-time scheduling.
constexpr int kIoNice = -10;

}  // namespace

// Linux keeps a nice value per thread, so this leaves the rest of the process as it is.
void raise_io_thread_priority() { (void)::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kIoNice); }

#endif

}  // namespace vorlane::link
