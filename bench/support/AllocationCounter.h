#pragma once
// Heap allocations made through operator new by the whole process, counted by the replacement
// allocator in AllocationCounter.cpp. Only programs listed in bench/CMakeLists.txt link it.
#include <cstddef>

namespace bench {

std::size_t allocationCount();

// Allocations made since it was constructed, in all or spread over a number of calls.
class AllocationWindow {
public:
    AllocationWindow() : start_(allocationCount()) {}
    std::size_t made() const { return allocationCount() - start_; }
    double per(std::size_t calls) const {
        return calls ? static_cast<double>(made()) / static_cast<double>(calls) : 0.0;
    }

private:
    std::size_t start_;
};

}  // namespace bench
