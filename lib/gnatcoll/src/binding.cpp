#include "binding.hpp"

#include <new>

#include "ada_exception.hpp"

namespace GNATCOLL::Binding {

namespace {

// Lives from the first call into the library until exit.
struct Elaboration {
    Elaboration() { pravikgnatcollinit(); }
    ~Elaboration() { pravikgnatcollfinal(); }
    Elaboration(const Elaboration&) = delete;
    Elaboration& operator=(const Elaboration&) = delete;
};

}  // namespace

void Elaborate() {
    static Elaboration elaboration;
}

void Raise_Last_Error() {
    Texts error;
    pravik_gnatcoll_last_error(error.Callback(), error.Context());
    auto& texts = error.Get();
    if (texts.size() != 2 || texts[0].empty())
        Ada::Raise(Ada::Program_Error, "GNATCOLL binding failed without an error");
    throw Ada::Exception(std::move(texts[0]), std::move(texts[1]));
}

void Texts::Sink(void* context, const char* data, std::size_t length) noexcept {
    auto* self = static_cast<Texts*>(context);
    try {
        self->texts_.emplace_back(data == nullptr ? std::string() : std::string(data, length));
    } catch (...) {
        self->out_of_memory_ = true;
    }
}

std::vector<std::string>& Texts::Get() {
    if (out_of_memory_) throw std::bad_alloc();
    return texts_;
}

}  // namespace GNATCOLL::Binding

#if defined(__SANITIZE_ADDRESS__)
// libgpr loses 256 bytes while it processes the naming scheme of an
// extending project, once per load. Its frames carry no unwind information
// for the sanitizer's fast unwinder, so only the module can be named. The
// handles of this binding are allocated from its own frames and stay checked.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libgnatprj.so\n";
}

// Keeps standard error as the program writes it.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif
