// Stack.hpp: the class template TStack<Item>.
// Written by Morvane on 11/14/23 at 22:13:20.
// TStack takes one type parameter, Item.

#ifndef Stack_HPP
#define Stack_HPP

#include "List.hpp"

template <class Item>
class TStack : public TList<Item>
{
public:
    TStack();
    TStack(const TStack& copy);
    virtual ~TStack();

    TStack& operator=(const TStack& copy);

private:
};

// A class template's members must be visible where it is used, so the
// implementation is included here rather than compiled on its own.
#include "Stack.cpp"

#endif

