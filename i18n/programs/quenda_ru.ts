<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru" sourcelanguage="en">
<context>
    <name>ArmToTrackerTransform</name>
    <message>
        <source>The numbers of tracker points (%d) and arm points (%d) do not match.</source>
        <translation>Число точек трекера (%d) не совпадает с числом точек руки (%d).</translation>
    </message>
    <message>
        <source>Not enough tracker points. Only %d were found while at least %d are needed.</source>
        <translation>Недостаточно точек трекера. Найдено только %d, а нужно не менее %d.</translation>
    </message>
    <message>
        <source>Too many tracker points. %d were found while no more than %d are needed.</source>
        <translation>Слишком много точек трекера. Найдено %d, а нужно не более %d.</translation>
    </message>
    <message>
        <source>Not enough arm points. Only %d were found while at least %d are needed.</source>
        <translation>Недостаточно точек руки. Найдено только %d, а нужно не менее %d.</translation>
    </message>
    <message>
        <source>Too many arm points. %d were found while no more than %d are needed.</source>
        <translation>Слишком много точек руки. Найдено %d, а нужно не более %d.</translation>
    </message>
    <message>
        <source>The probed points do not match with the tracked points.</source>
        <translation>Измеренные щупом точки не совпадают с отслеженными точками.</translation>
    </message>
    <message>
        <source>At least two couples of SMRs have approximately the same distance.</source>
        <translation>По крайней мере две пары SMR имеют примерно одинаковое расстояние.</translation>
    </message>
    <message>
        <source>Computation failed. Some points may not have been measured correctly.</source>
        <translation>Вычисление не удалось. Возможно, некоторые точки измерены неправильно.</translation>
    </message>
    <message>
        <source>Computation succeeded. Best SMRs are {%d,%d,%d} with average deviation of %.3f mm.</source>
        <translation>Вычисление выполнено. Лучшие SMR: {%d,%d,%d}, среднее отклонение %.3f мм.</translation>
    </message>
</context>
<context>
    <name>BriselEcu</name>
    <message>
        <source>Cannot connect to Brisel!</source>
        <translation>Не удаётся подключиться к Brisel!</translation>
    </message>
</context>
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
        <source>Cancel</source>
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
    <name>CHarlenConfigDlg</name>
    <message>
        <source>Below is the list of the detected network interfaces:</source>
        <translation>Список обнаруженных сетевых интерфейсов:</translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Backup:</source>
        <translation>Резервная копия:</translation>
    </message>
    <message>
        <source>Apply recommended settings</source>
        <translation>Применить рекомендуемые параметры</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Registry file (*.reg)</source>
        <translation>Файл реестра (*.reg)</translation>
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
    <message>
        <source>QDNDIShared.dll is not valid!</source>
        <translation>QDNDIShared.dll недействителен!</translation>
    </message>
    <message>
        <source>The sensor does not match the calibration file! Please check the calibration file.</source>
        <translation>Датчик не соответствует файлу калибровки! Проверьте файл калибровки.</translation>
    </message>
    <message>
        <source>Error! The scanner is not properly connected to the controller. Please turn off the controller and check the scanner connection before running the software again.</source>
        <translation>Ошибка! Сканер неправильно подключён к контроллеру. Выключите контроллер и проверьте подключение сканера, прежде чем снова запускать программу.</translation>
    </message>
    <message>
        <source>Cannot connect to PellixII!</source>
        <translation>Не удаётся подключиться к PellixII!</translation>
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
        <source>The driver directory &quot;%hs&quot; is not a folder name.</source>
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
    <name>CQD_DialogArmProperties</name>
    <message>
        <source>Quenda Arm properties...</source>
        <translation>Свойства руки Quenda...</translation>
    </message>
    <message>
        <source> Calibration file </source>
        <translation> Файл калибровки </translation>
    </message>
    <message>
        <source>Use three-button Torvik arm</source>
        <translation>Рука Torvik с тремя кнопками</translation>
    </message>
    <message>
        <source>Long pressure (when the arm is not used for measuring) starts:</source>
        <translation>Долгое нажатие (когда рука не измеряет) запускает:</translation>
    </message>
    <message>
        <source>Nothing</source>
        <translation>Ничего</translation>
    </message>
    <message>
        <source>Mouse control</source>
        <translation>Управление мышью</translation>
    </message>
    <message>
        <source>Tab/Enter keys emulation</source>
        <translation>Эмуляция клавиш Tab/Enter</translation>
    </message>
    <message>
        <source>Communication port (&quot;USB&quot; for Vantor and most Torvik arms; &quot;COM1&quot; to &quot;COM8&quot; for Serial Torvik arms):</source>
        <translation>Порт связи («USB» для Vantor и большинства рук Torvik; от «COM1» до «COM8» для последовательных рук Torvik):</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>QuendaArm calibration files (*.tab)</source>
        <translation>Файлы калибровки QuendaArm (*.tab)</translation>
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
    <name>CQD_DialogProperties</name>
    <message>
        <source>Simulation arm parameters</source>
        <translation>Параметры моделируемой руки</translation>
    </message>
    <message>
        <source>Trigger duration (µs)</source>
        <translation>Длительность запуска (мкс)</translation>
    </message>
    <message>
        <source>Delay between lines (ms)</source>
        <translation>Задержка между линиями (мс)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>CQD_DialogSimulArm</name>
    <message>
        <source>Simulation Arm Buttons</source>
        <translation>Кнопки моделируемой руки</translation>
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
    <name>CQD_PxsProdDialog</name>
    <message>
        <source>Continuous video mode</source>
        <translation>Непрерывный режим видео</translation>
    </message>
    <message>
        <source>Get an image</source>
        <translation>Получить изображение</translation>
    </message>
    <message>
        <source>Get the ECU Trace file</source>
        <translation>Получить файл Trace ECU</translation>
    </message>
    <message>
        <source>Model:</source>
        <translation>Модель:</translation>
    </message>
    <message>
        <source>Error: the scanner&apos;s firmware does not have the &quot;dead pixel correction&quot; feature</source>
        <translation>Ошибка: прошивка сканера не поддерживает функцию «коррекция мёртвых пикселей»</translation>
    </message>
    <message>
        <source>Error: the serial number cannot be used as a file name.</source>
        <translation>Ошибка: серийный номер нельзя использовать как имя файла.</translation>
    </message>
    <message>
        <source>Error: the unit takes at most %1 dead pixels; the list was not sent.</source>
        <translation>Ошибка: блок принимает не более %1 мёртвых пикселей; список не отправлен.</translation>
    </message>
</context>
<context>
    <name>CorvelEcu</name>
    <message>
        <source>Corvel 1st dead pixel write error!</source>
        <translation>Ошибка 1-й записи мёртвых пикселей Corvel!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with CorvelConfig.exe.</source>
        <translation>Ошибка соединения с %1!
Проверьте, что сканер включён и правильно подключён
и что он правильно настроен с помощью CorvelConfig.exe.</translation>
    </message>
    <message>
        <source>Communication problem with %1!</source>
        <translation>Проблема связи с %1!</translation>
    </message>
    <message>
        <source>Corvel dead pixel write error!</source>
        <translation>Ошибка записи мёртвых пикселей Corvel!</translation>
    </message>
</context>
<context>
    <name>HarlenEcu</name>
    <message>
        <source>Critical scanner connection error!</source>
        <translation>Критическая ошибка подключения сканера!</translation>
    </message>
    <message>
        <source>Connection error with %1!
Please check that the scanner is powered and connected properly
and that it has been configured correctly with HarlenP3Config.exe.</source>
        <translation>Ошибка соединения с %1!
Проверьте, что сканер включён и правильно подключён
и что он правильно настроен с помощью HarlenP3Config.exe.</translation>
    </message>
    <message>
        <source>The selected calibration file was created the same day as the calibration recorded in the memory of the scanner!
Would you like to use the calibration file instead of the recorded calibration?</source>
        <translation>Выбранный файл калибровки создан в тот же день, что и калибровка, записанная в памяти сканера!
Использовать файл калибровки вместо записанной калибровки?</translation>
    </message>
    <message>
        <source>Warning: the selected calibration file is older than the calibration recorded in the memory of the scanner!
Would you like to use the calibration file anyway?</source>
        <translation>Внимание: выбранный файл калибровки старше калибровки, записанной в памяти сканера!
Всё равно использовать файл калибровки?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
Would you like to use it instead of the calibration recorded in the memory of the scanner?</source>
        <translation>Внимание: выбранный файл калибровки, по-видимому, относится к другому сканеру.
Использовать его вместо калибровки, записанной в памяти сканера?</translation>
    </message>
    <message>
        <source>Warning: The selected calibration file seems to be for another scanner.
The calibration recorded in the memory of the scanner will be used, instead.</source>
        <translation>Внимание: выбранный файл калибровки, по-видимому, относится к другому сканеру.
Вместо него будет использована калибровка, записанная в памяти сканера.</translation>
    </message>
    <message>
        <source>Harlen calibration data error!</source>
        <translation>Ошибка данных калибровки Harlen!</translation>
    </message>
    <message>
        <source>PellixIII calibration data error!</source>
        <translation>Ошибка данных калибровки PellixIII!</translation>
    </message>
    <message>
        <source>Scanner calibration data error!</source>
        <translation>Ошибка данных калибровки сканера!</translation>
    </message>
    <message>
        <source>Harlen/PellixIII dead pixel activation error!</source>
        <translation>Ошибка активации мёртвых пикселей Harlen/PellixIII!</translation>
    </message>
</context>
<context>
    <name>NetConfig</name>
    <message>
        <source>Warning! Another network interface (&quot;%s&quot;) was configured with a similar IP address (%s).
The other interface will be reset to default to avoid conflicts.</source>
        <translation>Внимание! Другой сетевой интерфейс («%s») настроен на похожий IP-адрес (%s).
Чтобы избежать конфликтов, этот интерфейс будет сброшен к значениям по умолчанию.</translation>
    </message>
    <message>
        <source>The program is going to modify your network adapter settings.
Do you want to proceed?</source>
        <translation>Программа изменит параметры сетевого адаптера.
Продолжить?</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!
Please run the program as Administrator.</source>
        <translation>ОШИБКА: не удалось открыть раздел реестра!
Запустите программу от имени администратора.</translation>
    </message>
    <message>
        <source>ERROR: Could not write the backup REG file!</source>
        <translation>ОШИБКА: не удалось записать REG-файл резервной копии!</translation>
    </message>
    <message>
        <source>SETTINGS APPLIED SUCCESSFULLY.</source>
        <translation>ПАРАМЕТРЫ УСПЕШНО ПРИМЕНЕНЫ.</translation>
    </message>
    <message>
        <source>

Please restart your computer to ensure that all parameters are taken into account.</source>
        <translation>

Перезагрузите компьютер, чтобы все параметры вступили в силу.</translation>
    </message>
    <message>
        <source>

If you need to restore the previous settings, double-click
on the backup file that has just been written then reboot.</source>
        <translation>

Чтобы восстановить прежние параметры, дважды щёлкните
только что записанный файл резервной копии и перезагрузите компьютер.</translation>
    </message>
    <message>
        <source>ERROR: Automatic setup FAILED!
Please run the program as Administrator and retry
or apply the modifications manually.</source>
        <translation>ОШИБКА: автоматическая настройка НЕ УДАЛАСЬ!
Запустите программу от имени администратора и повторите попытку
или внесите изменения вручную.</translation>
    </message>
    <message>
        <source>Please select, in the list of %d detected interfaces, the one that will communicate with the Harlen or PellixIII.</source>
        <translation>Выберите в списке из %d обнаруженных интерфейсов тот, через который будет связь с Harlen или PellixIII.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Harlen or PellixIII, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun HarlenP3Config;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Если проблемы связи с Harlen или PellixIII сохраняются, проверьте следующее:
- Обновите драйвер Ethernet-адаптера (последний драйвер на сайте производителя) и снова запустите HarlenP3Config;
- Отключите все брандмауэры (он может входить в антивирус) или добавьте исключения для Meshara.exe и QuendaServer.exe.</translation>
    </message>
    <message>
        <source>Please select in the list of %d detected interfaces the one that will communicate with the Corvel.</source>
        <translation>Выберите в списке из %d обнаруженных интерфейсов тот, через который будет связь с Corvel.</translation>
    </message>
    <message>
        <source>

If you still encounter communication problems with the Corvel, please check the following:
- Update the Ethernet adapter driver (latest driver available on the manufacturer&apos;s website) then rerun CorvelConfig;
- Disable all firewalls (your antivirus might include one) or add exceptions for Meshara.exe and QuendaServer.exe.</source>
        <translation>

Если проблемы связи с Corvel сохраняются, проверьте следующее:
- Обновите драйвер Ethernet-адаптера (последний драйвер на сайте производителя) и снова запустите CorvelConfig;
- Отключите все брандмауэры (он может входить в антивирус) или добавьте исключения для Meshara.exe и QuendaServer.exe.</translation>
    </message>
    <message>
        <source>No network interface found!</source>
        <translation>Сетевые интерфейсы не найдены!</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with a Harlen or PellixIII!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Ethernet-интерфейс настроен неправильно для связи с Harlen или PellixIII!<byte value="xd"/>
Примените рекомендуемые параметры или выберите другой Ethernet-интерфейс.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is not configured correctly to communicate with the Corvel!<byte value="xd"/>
Please apply the recommended settings or select another Ethernet interface.</source>
        <translation><byte value="xd"/>
Ethernet-интерфейс настроен неправильно для связи с Corvel!<byte value="xd"/>
Примените рекомендуемые параметры или выберите другой Ethernet-интерфейс.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
The Ethernet interface is configured correctly.</source>
        <translation><byte value="xd"/>
Ethernet-интерфейс настроен правильно.</translation>
    </message>
    <message>
        <source>Identifier (Expected value): Current value<byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Идентификатор (ожидаемое значение): текущее значение<byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Device driver (*): %s<byte value="xd"/>
</source>
        <translation>Драйвер устройства (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Connection name (*): %s<byte value="xd"/>
</source>
        <translation>Имя подключения (*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>IP address (%s.*): %s<byte value="xd"/>
</source>
        <translation>IP-адрес (%s.*): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>SubNet Mask (255.255.255.0): %s<byte value="xd"/>
</source>
        <translation>Маска подсети (255.255.255.0): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Windows Firewall for Public Network (Disabled): %s<byte value="xd"/>
</source>
        <translation>Брандмауэр Windows для общественной сети (отключён): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Enabled</source>
        <translation>Включён</translation>
    </message>
    <message>
        <source>disabled</source>
        <translation>отключён</translation>
    </message>
    <message>
        <source>ERROR: Could not open Registry Key!<byte value="xd"/>
</source>
        <translation>ОШИБКА: не удалось открыть раздел реестра!<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</source>
        <translation>Скорость/дуплекс (0 &lt;=&gt; Auto): %s<byte value="xd"/>
</translation>
    </message>
    <message>
        <source>Speed/Duplex (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</source>
        <translation>Скорость/дуплекс (2 &lt;=&gt; 10Mbps/FullDuplex): %s<byte value="xd"/>
</translation>
    </message>
</context>
<context>
    <name>PellixEcu</name>
    <message>
        <source>File received: %1</source>
        <translation>Файл получен: %1</translation>
    </message>
    <message>
        <source>ECU.LOG: write error, the connection log is off</source>
        <translation>ECU.LOG: ошибка записи, журнал соединения отключён</translation>
    </message>
    <message>
        <source>Connection error code -1 (SOCKET_ERROR or INVALID_SOCKET)</source>
        <translation>Ошибка соединения, код -1 (SOCKET_ERROR или INVALID_SOCKET)</translation>
    </message>
    <message>
        <source>Error: Connecting to %1.</source>
        <translation>Ошибка: не удалось подключиться к %1.</translation>
    </message>
    <message>
        <source>Cannot connect to %1 on port %2</source>
        <translation>Не удаётся подключиться к %1 через порт %2</translation>
    </message>
</context>
<context>
    <name>QDQuendaArm</name>
    <message>
        <source>Measurements are currently set to be in the Tracker&apos;s coordinate system.
Would you like to continue measuring in that coordinate system?
If you press &quot;No&quot;, measurements will switch to the coordinate system of the arm.</source>
        <translation>Сейчас измерения выполняются в системе координат трекера.
Продолжить измерения в этой системе координат?
Если нажать «Нет», измерения перейдут в систему координат руки.</translation>
    </message>
    <message>
        <source>The arm driver applies the tracker transform of &quot;TrackerInfo.txt&quot; itself: the measurements are in the tracker&apos;s coordinate system, not the arm&apos;s.</source>
        <translation>Драйвер руки сам применяет преобразование трекера из «TrackerInfo.txt»: измерения выполняются в системе координат трекера, а не руки.</translation>
    </message>
    <message>
        <source>Unable to connect to the arm.</source>
        <translation>Не удаётся подключиться к руке.</translation>
    </message>
    <message>
        <source>Unable to read arm parameters.
Please check the TAB calibration file.</source>
        <translation>Не удалось прочитать параметры руки.
Проверьте файл калибровки TAB.</translation>
    </message>
    <message>
        <source>Error: The selected TAB file does not match the detected arm model!</source>
        <translation>Ошибка: выбранный файл TAB не соответствует обнаруженной модели руки!</translation>
    </message>
    <message>
        <source>Warning: wrong S/N! The selected TAB file is for another arm.</source>
        <translation>Внимание: неверный серийный номер! Выбранный файл TAB относится к другой руке.</translation>
    </message>
    <message>
        <source>Your QuendaArm driver is too old. Please update it.</source>
        <translation>Драйвер QuendaArm слишком старый. Обновите его.</translation>
    </message>
    <message>
        <source>Unable to load library &quot;%1&quot;.
Please check that a recent QuendaArm driver is installed.
Version 4.4.6.4 or higher is highly recommended.
Or edit &quot;%2&quot;.
</source>
        <translation>Не удалось загрузить библиотеку «%1».
Проверьте, что установлен свежий драйвер QuendaArm.
Настоятельно рекомендуется версия 4.4.6.4 или новее.
Или измените «%2».
</translation>
    </message>
</context>
<context>
    <name>QD_ProdDialog</name>
    <message>
        <source>Production functions</source>
        <translation>Производственные функции</translation>
    </message>
    <message>
        <source>Serial number:</source>
        <translation>Серийный номер:</translation>
    </message>
    <message>
        <source>DPX detection...</source>
        <translation>Поиск DPX...</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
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
  (aka &quot;Quenda Toolkit Server&quot;) then restart the application.
- If the problem persists, add an exception for QuendaServer.exe
  in your firewall (Windows Firewall or any antivirus).
- If none of the above solutions work, open a command line
  prompt and run command &quot;netstat -a -n -b -p TCP&quot;
  Check that no Local Address ends with &quot;:%u&quot;.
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
<context>
    <name>Trackmate</name>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>The tracker&apos;s library could not be loaded!</source>
        <translation>Не удалось загрузить библиотеку трекера!</translation>
    </message>
    <message>
        <source>Connect Tracker</source>
        <translation>Подключить трекер</translation>
    </message>
    <message>
        <source>Disconnecting...</source>
        <translation>Отключение...</translation>
    </message>
    <message>
        <source>Disconnect Tracker</source>
        <translation>Отключить трекер</translation>
    </message>
    <message>
        <source>Measurement Failed - error code = %d</source>
        <translation>Сбой измерения - код ошибки = %d</translation>
    </message>
    <message>
        <source>SMR collection complete. Please close the Camera window.

Remark: You will be asked whether you want to save some settings.
The answer does not matter.</source>
        <translation>Сбор SMR завершён. Закройте окно Camera.

Примечание: вас спросят, сохранить ли некоторые настройки.
Ответ не имеет значения.</translation>
    </message>
    <message>
        <source>Warning: %d SMRs have been detected while only %d were expected!
Would you like to increase the number of SMRs?
(Otherwise, please remove the unwanted SMR then retry)</source>
        <translation>Внимание: обнаружено SMR: %d, а ожидалось только %d!
Увеличить число SMR?
(Иначе уберите лишний SMR и повторите попытку)</translation>
    </message>
    <message>
        <source>Error: %d SMRs have been detected for an expected maximum of %d!
Please remove the unwanted SMRs then retry.</source>
        <translation>Ошибка: обнаружено SMR: %d при ожидаемом максимуме %d!
Уберите лишние SMR и повторите попытку.</translation>
    </message>
    <message>
        <source>Error: Only %d out of %d SMRs have been detected!
Please check that all SMRs are oriented towards the tracker and retry.</source>
        <translation>Ошибка: обнаружено только %d из %d SMR!
Проверьте, что все SMR обращены к трекеру, и повторите попытку.</translation>
    </message>
    <message>
        <source>Measurement failed, make sure that the SMR is well oriented.</source>
        <translation>Сбой измерения, проверьте ориентацию SMR.</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Описание</translation>
    </message>
    <message>
        <source>Instructions</source>
        <translation>Инструкции</translation>
    </message>
    <message>
        <source>Connect Arm</source>
        <translation>Подключить руку</translation>
    </message>
    <message>
        <source>Probes</source>
        <translation>Щупы</translation>
    </message>
    <message>
        <source>Arm Properties</source>
        <translation>Свойства руки</translation>
    </message>
    <message>
        <source>Clear current SMR</source>
        <translation>Очистить текущий SMR</translation>
    </message>
    <message>
        <source>Clear all SMRs</source>
        <translation>Очистить все SMR</translation>
    </message>
    <message>
        <source>Diameter:</source>
        <translation>Диаметр:</translation>
    </message>
    <message>
        <source>Std. dev.:</source>
        <translation>Ст. откл.:</translation>
    </message>
    <message>
        <source>Probe each of the four SMRs, in any order, with at least four points using the main arm button.
Switch to the next SMR with the auxiliary arm button.
When the measured diameter is wrong or the standard deviation too high, switch back to that SMR, clear it and measure it again.
When all four SMRs are probed, continue on the &quot;API-Tracker&quot; or &quot;Transform&quot; page.</source>
        <translation>Ощупайте каждый из четырёх SMR в любом порядке не менее чем по четырём точкам основной кнопкой руки.
Переходите к следующему SMR вспомогательной кнопкой руки.
Если измеренный диаметр неверен или стандартное отклонение слишком велико, вернитесь к этому SMR, очистите его и измерьте заново.
Когда все четыре SMR ощупаны, продолжите на странице «API-Tracker» или «Transform».</translation>
    </message>
    <message>
        <source>Open Camera</source>
        <translation>Открыть камеру</translation>
    </message>
    <message>
        <source>Measure next SMR</source>
        <translation>Измерить следующий SMR</translation>
    </message>
    <message>
        <source>Clear all</source>
        <translation>Очистить всё</translation>
    </message>
    <message>
        <source>1. Choose the model, with an SMR in the tracker&apos;s home, and press &quot;Connect Tracker&quot;.</source>
        <translation>1. Выберите модель, поместив SMR в исходное положение трекера, и нажмите «Подключить трекер».</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, press &quot;Open Camera&quot;, then &quot;Start Video&quot;.</source>
        <translation>2. Дождитесь, пока трекер наведётся на исходное положение, нажмите «Открыть камеру», затем «Start Video».</translation>
    </message>
    <message>
        <source>3. Set the &quot;Jog Step&quot;.</source>
        <translation>3. Задайте «Jog Step».</translation>
    </message>
    <message>
        <source>4. Jog the camera until all SMRs are visible.</source>
        <translation>4. Перемещайте камеру, пока не станут видны все SMR.</translation>
    </message>
    <message>
        <source>5. Check &quot;Enable IVision&quot;, then &quot;Multiple SMR&quot;, and press &quot;Start&quot;.</source>
        <translation>5. Отметьте «Enable IVision», затем «Multiple SMR» и нажмите «Start».</translation>
    </message>
    <message>
        <source>6. Wait for the collection to end and close the Camera window.</source>
        <translation>6. Дождитесь окончания сбора и закройте окно Camera.</translation>
    </message>
    <message>
        <source>7. Press &quot;Disconnect Tracker&quot; and switch to the &quot;Transform&quot; page.</source>
        <translation>7. Нажмите «Отключить трекер» и перейдите на страницу «Transform».</translation>
    </message>
    <message>
        <source>If something went wrong, press &quot;Disconnect Tracker&quot; and start again.</source>
        <translation>Если что-то пошло не так, нажмите «Отключить трекер» и начните заново.</translation>
    </message>
    <message>
        <source>2. Wait for the tracker to aim at its home, then choose the number of SMRs.</source>
        <translation>2. Дождитесь, пока трекер наведётся на исходное положение, затем выберите число SMR.</translation>
    </message>
    <message>
        <source>3. Make the tracker follow an SMR and put it on the arm&apos;s SMR support.</source>
        <translation>3. Заставьте трекер следовать за SMR и установите его на держатель SMR руки.</translation>
    </message>
    <message>
        <source>4. Press &quot;Measure next SMR&quot; and wait for the tracker&apos;s green light to stop flashing.</source>
        <translation>4. Нажмите «Измерить следующий SMR» и дождитесь, пока зелёный индикатор трекера перестанет мигать.</translation>
    </message>
    <message>
        <source>5. Repeat until all fields are filled.</source>
        <translation>5. Повторяйте, пока не будут заполнены все поля.</translation>
    </message>
    <message>
        <source>6. Press &quot;Disconnect Tracker&quot;.</source>
        <translation>6. Нажмите «Отключить трекер».</translation>
    </message>
    <message>
        <source>7. Switch to the &quot;Transform&quot; page.</source>
        <translation>7. Перейдите на страницу «Transform».</translation>
    </message>
    <message>
        <source>Probed SMR locations in coordinate system of the ARM</source>
        <translation>Ощупанные положения SMR в системе координат РУКИ</translation>
    </message>
    <message>
        <source>Detected SMR locations in the coordinate system of the TRACKER</source>
        <translation>Обнаруженные положения SMR в системе координат ТРЕКЕРА</translation>
    </message>
    <message>
        <source>Computed transform from Arm to Tracker coordinate system</source>
        <translation>Вычисленное преобразование из системы координат руки в систему трекера</translation>
    </message>
    <message>
        <source>Activation</source>
        <translation>Активация</translation>
    </message>
    <message>
        <source>Enable
Transform</source>
        <translation>Включить
преобразование</translation>
    </message>
    <message>
        <source>Save / Apply</source>
        <translation>Сохранить / применить</translation>
    </message>
    <message>
        <source>Enabling the computed transform, will perform all subsequent measurements with a Quenda arm (in Meshara or a Quenda plug-in) in the coordinate system of the tracker instead of the arm.</source>
        <translation>После включения вычисленного преобразования все последующие измерения рукой Quenda (в Meshara или модуле Quenda) выполняются в системе координат трекера, а не руки.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm: the arm plug-in QDQuendaArm could not be loaded (missing, or without the functions the page needs).</source>
        <translation>Не удалось подключить руку Quenda: модуль руки QDQuendaArm не загружен (отсутствует или не содержит нужных странице функций).</translation>
    </message>
    <message>
        <source>Failed to initialize Quenda Arm</source>
        <translation>Не удалось инициализировать руку Quenda</translation>
    </message>
    <message>
        <source>Disconnect Arm</source>
        <translation>Отключить руку</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: %u</source>
        <translation>[SMR A%d] Ощупано точек: %u</translation>
    </message>
    <message>
        <source>[SMR A%d] Probed points: 0</source>
        <translation>[SMR A%d] Ощупано точек: 0</translation>
    </message>
    <message>
        <source>This tool requires a Quenda arm and an API tracker.

It computes the transform from the coordinate system of the arm to the coordinate system of the tracker, from three or four SMRs fixed to the base of the arm and measured with both instruments.</source>
        <translation>Для этой программы нужны рука Quenda и трекер API.

Она вычисляет преобразование из системы координат руки в систему координат трекера по трём или четырём SMR, закреплённым на основании руки и измеренным обоими приборами.</translation>
    </message>
    <message>
        <source>Step 1: probe the three or four SMRs with the arm on the &quot;QuendaArm&quot; page.

Step 2: detect the same SMRs with the tracker on the &quot;API-Tracker&quot; page (to be redone every time the arm is moved).

Step 3: compute and apply the transform on the &quot;Transform&quot; page.</source>
        <translation>Шаг 1: ощупайте три или четыре SMR рукой на странице «QuendaArm».

Шаг 2: обнаружьте те же SMR трекером на странице «API-Tracker» (повторять при каждом перемещении руки).

Шаг 3: вычислите и примените преобразование на странице «Transform».</translation>
    </message>
    <message>
        <source>Modifications have not been saved.

Would you like to save them?</source>
        <translation>Изменения не сохранены.

Сохранить их?</translation>
    </message>
    <message>
        <source>Failed to save data! Quit without saving?</source>
        <translation>Не удалось сохранить данные! Выйти без сохранения?</translation>
    </message>
    <message>
        <source>Failed to connect Quenda Arm (the arm plug-in answered %1): check that the arm is switched on and connected, and its port and calibration in the arm&apos;s properties.</source>
        <translation>Не удалось подключить руку Quenda (модуль руки ответил %1): проверьте, что рука включена и подключена, а также её порт и калибровку в свойствах руки.</translation>
    </message>
    <message>
        <source>Failed to save data to &quot;%1&quot;!</source>
        <translation>Не удалось сохранить данные в «%1»!</translation>
    </message>
    <message>
        <source>Modifications have not been saved but the transform could not be computed from the current data.

The returned error is: &quot;%1&quot;

Would you like to save them anyway?</source>
        <translation>Изменения не сохранены, но по текущим данным преобразование вычислить не удалось.

Возвращённая ошибка: «%1»

Всё равно сохранить их?</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
</TS>
