// <#include>.hpp: the class template <#class><#template>.
// Written by Morvane on <#date> at <#time>.
// <#class> takes one type parameter, <#templatechar>.

#ifndef <#include>_HPP
#define <#include>_HPP

<#includebase>

template <class <#templatechar>>
class <#class> <#publicbase>
{
public:
    <#class>();
    <#class>(const <#class>& copy);
    virtual ~<#class>();

    <#class>& operator=(const <#class>& copy);

private:
};

// A class template's members must be visible where it is used, so the
// implementation is included here rather than compiled on its own.
#include "<#include>.cpp"

#endif
