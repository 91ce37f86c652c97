-- The install folder on the machine's PATH, added to the package after wixl,
-- which writes no Environment table: one statement a line, for msibuild -q.
-- '=' sets it on install, '-' takes it away on removal, '*' is the
-- machine's PATH. "[INSTALLDIR];[~]" puts the folder in front and removes
-- just that part (and its separator) again: wine's installer leaves a stray
-- ';' behind when it removes a part from the end, so the front is the place
-- that comes back byte for byte. The folder holds only Morvane's own two
-- programs and no DLL, so being first shadows nothing.
CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, `Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, `Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)
INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) VALUES ('PATH', '=-*PATH', '[INSTALLDIR];[~]', 'cli')
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('RemoveEnvironmentStrings', 3000)
INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) VALUES ('WriteEnvironmentStrings', 5200)
