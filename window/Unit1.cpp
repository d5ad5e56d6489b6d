// The one window of goldmin.
