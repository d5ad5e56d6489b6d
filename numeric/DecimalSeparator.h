#pragma once
// The process-wide decimal separator, used to read the fields and to write
// the report lines. '.' until set; the window sets it from the user's
// regional settings.
char DecimalSeparator() noexcept;
void SetDecimalSeparator(char separator) noexcept;
