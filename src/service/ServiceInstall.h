// The install and uninstall commands of the upload service: the systemd
// unit "CargaTarnelVarsa.service" in the unit folder (TARNEL_UNIT_DIR, else
// /etc/systemd/system), enabled and disabled through systemctl when systemd
// runs the machine. Both report on standard output only; the command line
// ends 0 whatever they print.

#ifndef TARNEL_SERVICE_SERVICEINSTALL_H
#define TARNEL_SERVICE_SERVICEINSTALL_H

// Writes the unit for the running executable (started from its own folder
// as that folder's owner) and enables it. An existing unit is left as it is.
void InstallService();

// Disables and removes the unit. A running service is not stopped first.
void UninstallService();

#endif  // TARNEL_SERVICE_SERVICEINSTALL_H
