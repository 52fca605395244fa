#pragma once
// Texts in an IP address field and what each stands for: the address as the
// project keeps it, or nullptr where the text is no address and is refused.
// Every field that takes the bus controller's address reads them alike.
namespace test {

struct IpAddressCase {
    const char* text;
    const char* stored;
};

inline constexpr IpAddressCase kIpAddressCases[] = {
    {"192.168.1.10", "192.168.1.10"},
    {"255.255.255.255", "255.255.255.255"},
    {"0.0.0.1", "0.0.0.1"},
    {"010.001.000.099", nullptr},       // a leading zero: some read the part as octal
    {"0.0.0.012", nullptr},
    {" 10.0.0.7 ", "10.0.0.7"},
    {"999.300.1", nullptr},
    {"1.2.3", nullptr},
    {"1.2.3.4.5", nullptr},
    {"256.0.0.1", nullptr},
    {"1.2.3.256", nullptr},
    {"10..5.1", nullptr},               // an empty part
    {"1.2.3.", nullptr},
    {".1.2.3", nullptr},
    {"1.2.3.1000", nullptr},
    {"1.2.-3.4", nullptr},
    {"1.2,3.4.5", nullptr},
    {"a.b.c.d", nullptr},
};

}  // namespace test
