// Stack.cpp: the members of the class template TStack<Item>.
// Written by Morvane on 11/14/23 at 22:13:20.
// Included by Stack.hpp; do not compile this file by itself.

#include "Stack.hpp"

template <class Item>
TStack<Item>::TStack()
    : TList<Item>()
// DECRIPTION: describe the functionality
{
  // PRECONDITION: include your test code here

  // CODE: insert your code here
}

template <class Item>
TStack<Item>::TStack(const TStack& copy)
    : TList<Item>(copy)
// DECRIPTION: describe the functionality
{
  // PRECONDITION: include your test code here

  // CODE: insert your code here
}

template <class Item>
TStack<Item>::~TStack()
// DECRIPTION: describe the functionality
{
  // PRECONDITION: include your test code here

  // CODE: insert your code here
}

template <class Item>
TStack<Item>& TStack<Item>::operator=(const TStack& copy)
// DESCRIPTION: copy the members of copy into this object
{
    if (this != &copy)
    {
        // CODE: copy the members here
    }
    return *this;
}

