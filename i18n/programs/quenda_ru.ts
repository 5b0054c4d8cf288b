<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
    <context>
        <name>CBriselVideoSetupDialog</name>
        <message>
            <source>Threshold A:</source>
            <translation>Порог A:</translation>
        </message>
        <message>
            <source>Threshold B:</source>
            <translation>Порог B:</translation>
        </message>
        <message>
            <source>Link</source>
            <translation>Связать</translation>
        </message>
        <message>
            <source>Cameras</source>
            <translation>Камеры</translation>
        </message>
    </context>
    <context>
        <name>CCorvelPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Свойства сканера</translation>
        </message>
    </context>
    <context>
        <name>CFictorPropertiesDialog</name>
        <message>
            <source>Scanner properties</source>
            <translation>Свойства сканера</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation>Свойства</translation>
        </message>
        <message>
            <source>Model:</source>
            <translation>Модель:</translation>
        </message>
        <message>
            <source>Serial Number:</source>
            <translation>Серийный номер:</translation>
        </message>
    </context>
    <context>
        <name>CHDRDlg</name>
        <message>
            <source>High Dynamic Range</source>
            <translation>Расширенный динамический диапазон (HDR)</translation>
        </message>
        <message>
            <source>Mode :</source>
            <translation>Режим:</translation>
        </message>
        <message>
            <source>Exposure time (register - µs):</source>
            <translation>Время экспозиции (регистр - мкс):</translation>
        </message>
        <message>
            <source>Slopes :</source>
            <translation>Наклоны:</translation>
        </message>
        <message>
            <source>KneePoint 1 (&lt; KneePoint2)</source>
            <translation>Точка излома 1 (&lt; точки 2)</translation>
        </message>
        <message>
            <source>KneePoint 2 (&lt; ExposureTime)</source>
            <translation>Точка излома 2 (&lt; времени экспозиции)</translation>
        </message>
        <message>
            <source>Vlow2 (&lt; Vlow3)</source>
            <translation>Vlow2 (&lt; Vlow3)</translation>
        </message>
        <message>
            <source>Vlow3 (&gt; Vlow2)</source>
            <translation>Vlow3 (&gt; Vlow2)</translation>
        </message>
        <message>
            <source>Set HDR Raw value</source>
            <translation>Задать исходное значение HDR</translation>
        </message>
        <message>
            <source>Annuler</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Internal</source>
            <translation>Внутренний</translation>
        </message>
        <message>
            <source>External</source>
            <translation>Внешний</translation>
        </message>
    </context>
    <context>
        <name>CQDBXSApp</name>
        <message>
            <source>The sensor does not match the calibration file! Please check the calibration file.</source>
            <translation>Датчик не соответствует файлу калибровки! Проверьте файл калибровки.</translation>
        </message>
        <message>
            <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
            <translation>Ошибка! Сканер неправильно подключён к контроллеру. Выключите контроллер и проверьте подключение сканера, прежде чем снова запускать программу.</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Нет ответа от E.C.U
Текущий процесс закрыт.

Проверьте состояние E.C.U и нажмите OK для продолжения</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Не удаётся подключиться к ECU.
Проверьте соединение и нажмите «Повторить».</translation>
        </message>
        <message>
            <source>Brisel properties</source>
            <translation>Свойства Brisel</translation>
        </message>
    </context>
    <context>
        <name>CQDCorvelApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>Библиотека QDNDIShared.dll недействительна!</translation>
        </message>
    </context>
    <context>
        <name>CQDHarlenApp</name>
        <message>
            <source>QDNDIShared.dll is not valid!</source>
            <translation>Библиотека QDNDIShared.dll недействительна!</translation>
        </message>
        <message>
            <source>Message</source>
            <translation>Сообщение</translation>
        </message>
        <message>
            <source>No response from the Scanner
The current process has been closed.

Verify the state of the scanner then press OK to continue</source>
            <translation>Нет ответа от сканера
Текущий процесс закрыт.

Проверьте состояние сканера и нажмите OK для продолжения</translation>
        </message>
        <message>
            <source>Can not connect the scanner.
Check the connection and click on Retry.</source>
            <translation>Не удаётся подключиться к сканеру.
Проверьте соединение и нажмите «Повторить».</translation>
        </message>
    </context>
    <context>
        <name>CQDPXIIApp</name>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Нет ответа от E.C.U
Текущий процесс закрыт.

Проверьте состояние E.C.U и нажмите OK для продолжения</translation>
        </message>
        <message>
            <source>Can not connect the ECU.
Check the connection and click on Retry.</source>
            <translation>Не удаётся подключиться к ECU.
Проверьте соединение и нажмите «Повторить».</translation>
        </message>
        <message>
            <source>PellixII properties</source>
            <translation>Свойства PellixII</translation>
        </message>
    </context>
    <context>
        <name>CQDPXSApp</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Не удаётся подключиться к ECU.
Проверьте соединение и нажмите «Повторить».</translation>
        </message>
        <message>
            <source>Error! A newer version of the E.C.U. firmware (at least %04d) than the one you have (%04d) is needed.</source>
            <translation>Ошибка! Требуется более новая версия прошивки E.C.U. (не ниже %04d), чем установленная (%04d).</translation>
        </message>
        <message>
            <source>No response from the E.C.U
The current process has been closed.

Verify the state of the E.C.U then press OK to continue</source>
            <translation>Нет ответа от E.C.U
Текущий процесс закрыт.

Проверьте состояние E.C.U и нажмите OK для продолжения</translation>
        </message>
        <message>
            <source>More than one E.C.U release  found in directory :
%hs
</source>
            <translation>В папке найдено несколько версий E.C.U:
%hs
</translation>
        </message>
        <message>
            <source>Warning! It is recommended to have your scanner recalibrated every year for optimal digitization results.</source>
            <translation>Внимание! Для оптимальных результатов оцифровки рекомендуется ежегодно выполнять повторную калибровку сканера.</translation>
        </message>
    </context>
    <context>
        <name>CQD_CmdDriver</name>
        <message>
            <source>Can not connect the ECU.
Check the connection and press Retry.</source>
            <translation>Не удаётся подключиться к ECU.
Проверьте соединение и нажмите «Повторить».</translation>
        </message>
        <message>
            <source>Driver %hs is already installed.
Do you want to re-install it?</source>
            <translation>Драйвер %hs уже установлен.
Переустановить его?</translation>
        </message>
        <message>
            <source>Driver directory not defined for machine %hs</source>
            <translation>Папка драйвера для машины %hs не задана</translation>
        </message>
        <message>
            <source>The driver directory "%hs" is not a folder name.</source>
            <translation>Папка драйвера «%hs» не является именем папки.</translation>
        </message>
        <message>
            <source>Unable to find the driver in directory :
%hs\%hs
</source>
            <translation>Драйвер не найден в папке:
%hs\%hs
</translation>
        </message>
        <message>
            <source>More than one driver found in directory :
%hs\%hs
</source>
            <translation>В папке найдено несколько драйверов:
%hs\%hs
</translation>
        </message>
        <message>
            <source>Unable to find the file parameters for the driver in directory :
%hs\%hs
</source>
            <translation>Файл параметров драйвера не найден в папке:
%hs\%hs
</translation>
        </message>
        <message>
            <source>The machine record names an axis channel beyond 0 to 7.</source>
            <translation>Запись машины указывает канал оси вне диапазона от 0 до 7.</translation>
        </message>
        <message>
            <source>Error during the installation procedure</source>
            <translation>Ошибка во время установки</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogPellixProperties</name>
        <message>
            <source>Available</source>
            <translation>Доступно</translation>
        </message>
        <message>
            <source>%s is not a valid number</source>
            <translation>%s не является допустимым числом</translation>
        </message>
        <message>
            <source>Scanner properties</source>
            <translation>Свойства сканера</translation>
        </message>
        <message>
            <source> Properties </source>
            <translation> Свойства </translation>
        </message>
        <message>
            <source>Model :</source>
            <translation>Модель:</translation>
        </message>
        <message>
            <source>Serial number :</source>
            <translation>Серийный номер:</translation>
        </message>
        <message>
            <source>Calibration date :</source>
            <translation>Дата калибровки:</translation>
        </message>
        <message>
            <source>ECU firmware version (Pecut) :</source>
            <translation>Прошивка ECU (Pecut):</translation>
        </message>
        <message>
            <source>ECU firmware version (Pellix.bit) :</source>
            <translation>Прошивка ECU (Pellix.bit):</translation>
        </message>
        <message>
            <source>Scanner firmware version :</source>
            <translation>Прошивка сканера:</translation>
        </message>
        <message>
            <source>w parameter :</source>
            <translation>Параметр w:</translation>
        </message>
        <message>
            <source> Parameters </source>
            <translation> Параметры </translation>
        </message>
        <message>
            <source>Display halo (working distance)</source>
            <translation>Показывать ореол (рабочее расстояние)</translation>
        </message>
        <message>
            <source>Allow automatic video settings</source>
            <translation>Разрешить автоматические параметры видео</translation>
        </message>
        <message>
            <source>Delta :</source>
            <translation>Дельта:</translation>
        </message>
        <message>
            <source>Allow continuous acquisition mode</source>
            <translation>Разрешить режим непрерывного сбора</translation>
        </message>
        <message>
            <source>Cancel</source>
            <translation>Отмена</translation>
        </message>
        <message>
            <source>Production</source>
            <translation>Производство</translation>
        </message>
    </context>
    <context>
        <name>CQD_DialogUnitProgress</name>
        <message>
            <source>Load Machine Driver</source>
            <translation>Загрузка драйвера машины</translation>
        </message>
        <message>
            <source>Initializing the machine, please wait...</source>
            <translation>Инициализация машины, подождите...</translation>
        </message>
        <message>
            <source>Loading E.C.U update</source>
            <translation>Загрузка обновления E.C.U</translation>
        </message>
        <message>
            <source>Updating E.C.U, please wait...</source>
            <translation>Обновление E.C.U, подождите...</translation>
        </message>
    </context>
    <context>
        <name>QuendaServer</name>
        <message>
            <source>Failed to load libQuendaCore.so: %1</source>
            <translation>Не удалось загрузить libQuendaCore.so: %1</translation>
        </message>
        <message>
            <source>Socket error!</source>
            <translation>Ошибка сокета!</translation>
        </message>
        <message>
            <source>Failed to create listen socket (port %u): Error %d.
Please check the following:
- In the Task Manager, terminate all instances of QuendaServer.exe
  (aka "Quenda Toolkit Server") then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command "netstat -a -n -b -p TCP"
  Check that no Local Address ends with ":%u".
  If Port %u is already used by another process, either
  terminate it or edit QuendaServer.ini and set an unused port.</source>
            <translation>Не удалось создать прослушивающий сокет (порт %u): ошибка %d.
Проверьте следующее:
- В диспетчере задач завершите все экземпляры QuendaServer.exe
  (он же «Quenda Toolkit Server») и перезапустите приложение.
- Если проблема сохраняется, добавьте исключение для QuendaServer.exe
  в брандмауэр (брандмауэр Windows или антивирус).
- Если ничего из этого не помогло, откройте командную
  строку и выполните команду «netstat -a -n -b -p TCP»
  Убедитесь, что ни один локальный адрес не оканчивается на «:%u».
  Если порт %u уже занят другим процессом,
  завершите его или укажите свободный порт в QuendaServer.ini.</translation>
        </message>
        <message>
            <source>Failed to listen: unknown address </source>
            <translation>Не удалось начать прослушивание: неизвестный адрес </translation>
        </message>
    </context>
    <context>
        <name>ScannerWindows</name>
        <message>
            <source>FPGA Version:</source>
            <translation>Версия FPGA:</translation>
        </message>
        <message>
            <source>Firmware Version:</source>
            <translation>Версия прошивки:</translation>
        </message>
    </context>
</TS>
