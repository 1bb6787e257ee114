/*
 * Checks that the main and part container passwords derived from one key are distinct decimal
 * strings, stable across calls and different for another key.
 */
#include "files/container_passwords.h"

#include <gtest/gtest.h>

TEST(ContainerPasswords, TwoDifferentDecimalPasswordsThatStayTheSame)
{
  const wxString main = DeriveMainContainerPassword("VELMARCH7");
  const wxString parts = DerivePartContainerPassword("VELMARCH7");
  for (const wxString& password : {main, parts})
  {
    unsigned long value = 0;
    EXPECT_TRUE(password.ToULong(&value)) << password;
    EXPECT_LE(value, 0xffffffffUL);
    // Printing the parsed value back must give the same text, so leading zeros, signs and spaces
    // are not allowed.
    EXPECT_EQ(wxString::Format("%lu", value), password);
  }
  EXPECT_NE(main, parts);
  EXPECT_EQ(DeriveMainContainerPassword("VELMARCH7"), main);
  EXPECT_EQ(DerivePartContainerPassword("VELMARCH7"), parts);
  EXPECT_NE(DeriveMainContainerPassword("VELMARCH8"), main);
  EXPECT_NE(DerivePartContainerPassword("VELMARCH8"), parts);
}
