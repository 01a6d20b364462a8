#pragma once
// Work of many independent items shared between the calling thread and spare workers of a pool.

#include <cstddef>
#include <functional>

namespace vorlane {

// Hands a job to a pool, to run later on one of its threads.
using PostJob = std::function<void(std::function<void()>)>;

// Runs body(0) ... body(count - 1), each once, on the calling thread and on up to `helpers` jobs handed to `post`,
// and returns when all are done. The caller works through the items itself and waits only for items that a
// started job has taken, so a pool whose threads are all busy (even with callers of this) only makes it slower.
// The first exception from `body` is thrown here once the items in progress have finished; the items not yet
// begun are skipped.
void share_work(std::size_t count, const std::function<void(std::size_t)>& body, const PostJob& post,
                std::size_t helpers);

}  // namespace vorlane
