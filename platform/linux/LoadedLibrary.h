#pragma once

// A shared library opened when the program first needs it rather than when it starts, so
// that a start-up that does not use it does not load and relocate it (and the libraries it
// needs). It stays loaded for the rest of the process, since threads the library started
// may still run its code.
class LoadedLibrary {
  public:
    explicit LoadedLibrary(const char* soname);
    ~LoadedLibrary();

    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // Points function at the library's function of that name; false (and function null)
    // when the library or the name is missing.
    template <class Function>
    bool find(Function*& function, const char* name) {
        // POSIX lets a function's address pass through the loader's void*.
        function = reinterpret_cast<Function*>(address(name));
        return function != nullptr;
    }

  private:
    void* address(const char* name) const;

    void* handle_ = nullptr;
};
