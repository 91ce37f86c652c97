// <#include>.cpp: the members of the class template <#class><#template>.
// Written by Morvane on <#date> at <#time>.
// Included by <#include>.hpp; do not compile this file by itself.

#include "<#include>.hpp"

template <class <#templatechar>>
<#class><#template>::<#class>()
    <#base>
<#body>

template <class <#templatechar>>
<#class><#template>::<#class>(const <#class>& copy)
    <#basecopy>
<#body>

template <class <#templatechar>>
<#class><#template>::~<#class>()
<#body>

template <class <#templatechar>>
<#class><#template>& <#class><#template>::operator=(const <#class>& copy)
// DESCRIPTION: copy the members of copy into this object
{
    if (this != &copy)
    {
        // CODE: copy the members here
    }
    return *this;
}
