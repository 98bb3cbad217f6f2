#pragma once

namespace dw {

// The one of a kind that code reaches by a single name (the random source, the sound service,
// the director's seat) belongs to a game: each game owns its own and makes it current while it
// runs, so two games in one process share none. Reading it is one pointer away. While no game is
// current, the process's stand-in answers (tools, scenes built bare in tests).
template <class T>
class Current {
public:
    static T& Get() { return *_current; }
    // `own` answers from now on, until another is made current or `own` is released.
    static void Make(T& own) { _current = &own; }
    // `own` is going away: the stand-in answers again if `own` did.
    static void Release(T& own) {
        if (_current == &own) _current = &_standIn;
    }

private:
    static inline T _standIn{};
    static inline T* _current = &_standIn;
};

// A game's own T: made current with the game, released as it goes.
template <class T>
class Own {
public:
    Own() = default;
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;
    ~Own() { Current<T>::Release(value); }

    void MakeCurrent() { Current<T>::Make(value); }

    T value;
};

// Where a game keeps the one component of a kind that code reaches by name (its director, its
// battle map). The component takes the current game's seat as it wakes and remembers it, so it
// leaves its own seat however it ends.
template <class T>
struct Seat {
    T* holder = nullptr;

    static T* Held() { return Current<Seat>::Get().holder; }
};

}  // namespace dw
