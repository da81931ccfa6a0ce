#pragma once

namespace base {
namespace utility {

// Initialises COM (multithreaded apartment) on the calling thread for the
// object's lifetime. A thread already in another apartment is accepted as it
// is and left alone.
class SafeCoInit {
public:
    SafeCoInit();
    ~SafeCoInit();
    SafeCoInit(const SafeCoInit&) = delete;
    SafeCoInit& operator=(const SafeCoInit&) = delete;

private:
    bool m_initialized = false;
};

}  // namespace utility
}  // namespace base
