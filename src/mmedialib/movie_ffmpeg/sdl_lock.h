// Holds an SDL mutex for the scope; a null mutex is not locked.
#pragma once

#include <SDL/SDL_mutex.h>

class TSdlLock
{
public:
  explicit TSdlLock(SDL_mutex* mutex)
    : fMutex(mutex)
  {
    if (fMutex != nullptr)
      SDL_mutexP(fMutex);
  }
  ~TSdlLock()
  {
    if (fMutex != nullptr)
      SDL_mutexV(fMutex);
  }
  TSdlLock(const TSdlLock&) = delete;
  TSdlLock& operator=(const TSdlLock&) = delete;

private:
  SDL_mutex* fMutex;
};
